/*
 * Checks the owner-drawn button: its icon and bitmap pairs, hover, pressed and disabled looks,
 * flat and raised edges, check mode, tooltip and attached menu. Most tests set a state, grab the
 * button into an image and read pixels at positions that follow from an 8 x 8 picture centred in a
 * 20 x 20 button. The fixture begins without focus or hover, because either would change the look.
 * Enter and leave events are sent directly to the button. The menu test acts from a timer, as the
 * click that opens the menu does not return until the menu is closed.
 */
#include "uikit/skin_button.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace pagemoor {
namespace {

// A picture of one solid colour, so any pixel inside it tells which picture was drawn.
QPixmap Square(QColor colour, int size = 8) {
    QPixmap pixmap(size, size);
    pixmap.fill(colour);
    return pixmap;
}

// A black parent with one 20 x 20 flat button at (10, 10) showing an 8 x 8 icon pair: red while
// hovered or pressed, green otherwise.
class SkinButtonTest : public testing::Test {
protected:
    void SetUp() override {
        parent_.resize(60, 40);
        // A child widget does not fill its background by itself; without this the black of the
        // palette would not be painted.
        parent_.setAutoFillBackground(true);
        QPalette palette = parent_.palette();
        palette.setColor(QPalette::Window, Qt::black);
        parent_.setPalette(palette);
        button_ = new CSkinButton(&parent_);
        button_->setGeometry(10, 10, 20, 20);
        // The first picture is the one for hovering and pressing, the second the one for rest.
        button_->SetIconPair(Square(Qt::red), Square(Qt::green));
        parent_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent_));
        // Neither focus nor pointer on the button to begin with, whatever a test before did.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&parent_));
        button_->clearFocus();
        QTest::mouseMove(&parent_, QPoint(55, 35));
        // Sent directly because moving the pointer away need not reach the button as a leave
        // event.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button_, &leave);
        ASSERT_FALSE(button_->IsHovering());
    }

    QImage Look() { return button_->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    void Hover() {
        // The button stands at (10, 10) in its parent, so its own point (5, 5) is the parent's
        // (15, 15).
        QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
        QApplication::sendEvent(button_, &enter);
    }

    QWidget parent_;
    CSkinButton* button_ = nullptr;
};

TEST_F(SkinButtonTest, TheIconPairFollowsTheMouse) {
    EXPECT_EQ(Look().pixelColor(10, 10), QColor(Qt::green));
    Hover();
    EXPECT_TRUE(button_->IsHovering());
    EXPECT_EQ(Look().pixelColor(10, 10), QColor(Qt::red));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button_, &leave);
    EXPECT_FALSE(button_->IsHovering());
    EXPECT_EQ(Look().pixelColor(10, 10), QColor(Qt::green));
}

TEST_F(SkinButtonTest, HoveringEndsWhenTheFocusLeavesOrTheButtonHides) {
    // The button needs the focus first, or clearFocus() would cause no focus-out event and the
    // check would prove nothing.
    button_->setFocus();
    Hover();
    ASSERT_TRUE(button_->IsHovering());
    button_->clearFocus();
    EXPECT_FALSE(button_->IsHovering());
    Hover();
    button_->hide();
    EXPECT_FALSE(button_->IsHovering());
    button_->show();
    // Only the flat style lights up.
    button_->UseFlatStyle(false);
    // With the flat style off, the same enter event must leave the button unlit.
    Hover();
    EXPECT_FALSE(button_->IsHovering());
}

TEST_F(SkinButtonTest, WithoutItsFlatBorderOnlyTheIconShowsAndItSinksWhilePressed) {
    button_->ShowFlatBorder(false);
    // With the border off and the parent's background showing through, whatever is not black must
    // belong to the icon.
    button_->UseParentBackground(true);
    Hover();
    button_->setDown(true);
    const QImage pressed = Look();
    // The icon of 8 x 8 centred in 20 x 20 starts at (6, 6), one pixel further while pressed.
    EXPECT_EQ(pressed.pixelColor(6, 6), QColor(Qt::black));
    EXPECT_EQ(pressed.pixelColor(7, 7), QColor(Qt::red));
    // The last icon pixel while pressed: 7 + 8 - 1 = 14.
    EXPECT_EQ(pressed.pixelColor(14, 14), QColor(Qt::red));
    // No edge anywhere: the parent's black shows all around the icon.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(pressed.pixelColor(i, 0), QColor(Qt::black)) << i;
        EXPECT_EQ(pressed.pixelColor(19, i), QColor(Qt::black)) << i;
    }
    button_->setDown(false);
    // The button is still hovered after its release, so the icon stays red and is back at (6, 6).
    EXPECT_EQ(Look().pixelColor(6, 6), QColor(Qt::red));
}

TEST_F(SkinButtonTest, TheFlatBorderShowsOnlyWhileHovered) {
    // The face is blue in each of these three states, so a corner that is not blue while hovered
    // must come from the border.
    for (int slot : {CSkinButton::BackNormal, CSkinButton::BackActive, CSkinButton::BackFocused}) {
        button_->SetStateColor(slot, Qt::blue);
    }
    EXPECT_EQ(Look().pixelColor(0, 0), QColor(Qt::blue));
    Hover();
    EXPECT_NE(Look().pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(SkinButtonTest, HoldingTheLeftButtonWhileMovingOntoItDoesNotLightItUp) {
    // The press lands on the parent, outside the button's area of 10 to 29, as when something is
    // dragged across the button.
    QTest::mousePress(&parent_, Qt::LeftButton, {}, QPoint(50, 35));
    Hover();
    EXPECT_FALSE(button_->IsHovering());
    // After the release the same enter event lights the button, which shows that the held mouse
    // button was the reason.
    QTest::mouseRelease(&parent_, Qt::LeftButton, {}, QPoint(50, 35));
    Hover();
    EXPECT_TRUE(button_->IsHovering());
}

TEST_F(SkinButtonTest, ADoubleClickCountsAsTwoClicks) {
    QSignalSpy clicks(button_, &QAbstractButton::clicked);
    // What the platform delivers for a double click: the second press comes as a double click.
    const QPointF at(10, 10);
    const QPointF global = button_->mapToGlobal(at);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                    QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        const bool down = type != QEvent::MouseButtonRelease;
        // A release reports no button as still held, while both kinds of press report the left
        // one.
        QMouseEvent event(type, at, global, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(button_, &event);
    }
    // The double-click event has to act as a second press; otherwise the last release would
    // complete no click.
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(SkinButtonTest, DisablingTheFocusedButtonMovesTheFocusOn) {
    // Gives the focus somewhere to go. It stands beside the first button, and the parent owns it.
    auto* other = new CSkinButton(&parent_);
    other->setGeometry(35, 10, 20, 20);
    other->show();
    // Keyboard focus is given only in the active window, so the window is activated before
    // setFocus().
    parent_.activateWindow();
    button_->setFocus();
    ASSERT_TRUE(button_->hasFocus());
    button_->setEnabled(false);
    EXPECT_TRUE(other->hasFocus());
}

TEST_F(SkinButtonTest, TheTooltipIsShownOnlyWhileActive) {
    button_->SetTipText("Zoom In", true);
    EXPECT_EQ(button_->toolTip(), "Zoom In");
    button_->SetTipText(QString(), true);  // a null text changes nothing
    EXPECT_EQ(button_->toolTip(), "Zoom In");
    button_->SetTipText("Zoom In", false);
    // Switching the tip off empties what Qt would show but keeps the text, so it can be switched
    // on again.
    EXPECT_EQ(button_->toolTip(), "");
    EXPECT_EQ(button_->TipText(), "Zoom In");
}

TEST(SkinButtonGrey, GreyCopyUsesTheLuminanceAndKeepsBlackAndAlpha) {
    QImage image(3, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(200, 100, 50, 255));
    image.setPixel(1, 0, qRgba(0, 0, 0, 255));
    image.setPixel(2, 0, qRgba(10, 250, 30, 128));
    const QImage grey = CSkinButton::GreyCopy(QPixmap::fromImage(image))
                            .toImage()
                            .convertToFormat(QImage::Format_ARGB32);
    // trunc(0.299 * 200 + 0.587 * 100 + 0.114 * 50) = trunc(124.2) = 124
    EXPECT_EQ(grey.pixel(0, 0), qRgba(124, 124, 124, 255));
    EXPECT_EQ(grey.pixel(1, 0), qRgba(0, 0, 0, 255));
    // Only the alpha is compared here, since a pixmap may store translucent colours premultiplied,
    // which can shift them by rounding.
    EXPECT_EQ(qAlpha(grey.pixel(2, 0)), 128);
}

TEST_F(SkinButtonTest, TheGreyCopyShowsWhileTheMouseIsAwayAndTheColourWhileOver) {
    button_->SetIconWithGreyCopy(Square(QColor(200, 100, 50)));
    EXPECT_EQ(Look().pixelColor(10, 10), QColor(124, 124, 124));
    Hover();
    EXPECT_EQ(Look().pixelColor(10, 10), QColor(200, 100, 50));
}

TEST_F(SkinButtonTest, ASlotThatDoesNotExistChangesNothing) {
    EXPECT_EQ(button_->SetStateColor(CSkinButton::BackNormal, Qt::blue), CSkinButton::kColorSet);
    // Slots run from 0 to 5, so 6 is the first one outside. The call must report that, and the
    // loop makes sure the red did not land in another slot.
    EXPECT_EQ(button_->SetStateColor(6, Qt::red), CSkinButton::kNoSuchSlot);
    for (int slot = 0; slot < 6; ++slot) {
        EXPECT_NE(button_->StateColor(slot), QColor(Qt::red)) << slot;
    }
    EXPECT_EQ(Look().pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(SkinButtonTest, TheRaisedEdgeOfTheNonFlatStyleUsesTheFourEdgeColours) {
    QPalette palette = button_->palette();
    // Four different colours, so an edge drawn in the wrong role shows up as a wrong pixel.
    palette.setColor(QPalette::Light, QColor(250, 0, 0));
    palette.setColor(QPalette::Midlight, QColor(0, 250, 0));
    palette.setColor(QPalette::Shadow, QColor(0, 0, 250));
    palette.setColor(QPalette::Dark, QColor(250, 250, 0));
    button_->setPalette(palette);
    button_->UseFlatStyle(false);
    const QImage look = Look();
    EXPECT_EQ(look.pixelColor(0, 0), QColor(250, 0, 0));      // outer top-left: highlight
    EXPECT_EQ(look.pixelColor(1, 5), QColor(0, 250, 0));      // inner left: 3-D light
    EXPECT_EQ(look.pixelColor(19, 0), QColor(0, 0, 250));     // outer right, to the very top
    EXPECT_EQ(look.pixelColor(10, 19), QColor(0, 0, 250));    // outer bottom: dark shadow
    EXPECT_EQ(look.pixelColor(18, 18), QColor(250, 250, 0));  // inner bottom-right: shadow
    // Pressed, only a frame in the shadow colour, and the icon sinks.
    button_->setDown(true);
    const QImage pressed = Look();
    EXPECT_EQ(pressed.pixelColor(0, 0), QColor(250, 250, 0));
    EXPECT_EQ(pressed.pixelColor(19, 19), QColor(250, 250, 0));
    // The raised look has a second, inner line here; while pressed there is a single frame, so the
    // inner light colour must be gone.
    EXPECT_NE(pressed.pixelColor(1, 1), QColor(0, 250, 0));
    EXPECT_EQ(pressed.pixelColor(7, 7), QColor(Qt::red));
}

// A picture whose 3 x 3 top-left corner has the transparent colour.
QImage Bitmap(QColor colour, QColor transparent) {
    // The format has no alpha, so the colour key alone can make the corner transparent.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            image.setPixelColor(x, y, transparent);
        }
    }
    return image;
}

TEST_F(SkinButtonTest, TheBitmapsMaskLetsTheFaceShowWhereTheTransparentColourWas) {
    const QColor key(0, 255, 0);
    // As with icons, the first picture is for hovering and the second for rest. Each comes with
    // its own transparent colour.
    ASSERT_EQ(button_->SetBitmapPair(Bitmap(Qt::red, key), key, Bitmap(Qt::blue, key), key),
              CSkinButton::BitmapsSet);
    // Setting bitmaps drops the icons that SetUp gave the button, so the two kinds of picture are
    // not shown together.
    EXPECT_TRUE(button_->ShownIcon().isNull());
    // The mask is set where the colour was, and there the bitmap is black.
    EXPECT_EQ(button_->ShownMask().pixelIndex(1, 1), 1);
    EXPECT_EQ(button_->ShownMask().pixelIndex(5, 5), 0);
    EXPECT_EQ(button_->ShownBitmap().pixelColor(1, 1), QColor(Qt::black));
    button_->SetStateColor(CSkinButton::BackNormal, QColor(Qt::yellow));
    const QImage look = Look();
    // The 8 x 8 bitmap centred in 20 x 20 starts at (6, 6).
    EXPECT_EQ(look.pixelColor(7, 7), QColor(Qt::yellow));
    EXPECT_EQ(look.pixelColor(10, 10), QColor(Qt::blue));
    Hover();
    EXPECT_EQ(Look().pixelColor(10, 10), QColor(Qt::red));
}

TEST_F(SkinButtonTest, ABitmapThatCannotBeMeasuredLeavesNoPictures) {
    // A null image has no size to place it by. The failure also removes the pictures set before,
    // and the button then paints its bare face.
    EXPECT_EQ(button_->SetBitmapPair(QImage(), Qt::green), CSkinButton::BitmapNotMeasured);
    EXPECT_TRUE(button_->ShownIcon().isNull());
    EXPECT_TRUE(button_->ShownBitmap().isNull());
    button_->SetStateColor(CSkinButton::BackNormal, QColor(Qt::yellow));
    EXPECT_EQ(Look().pixelColor(10, 10), QColor(Qt::yellow));
}

TEST_F(SkinButtonTest, ACheckButtonStaysPressedWithoutSinkingAndTakesStatesOneAndTwoAsOn) {
    button_->MakeCheckButton();
    // States that turn the button on and off alternate, so each call has to change something.
    // State 3 counts as off, like 0.
    for (const auto& [state, on] :
         {std::pair{1, true}, std::pair{0, false}, std::pair{2, true}, std::pair{3, false}}) {
        button_->SetChecked(state);
        EXPECT_EQ(button_->IsChecked(), on) << state;
    }
    QTest::mouseClick(button_, Qt::LeftButton);
    EXPECT_TRUE(button_->IsChecked());
    // The click may leave the button hovered, which would show the red icon anyway; after the
    // leave event only the checked state can explain it.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button_, &leave);
    const QImage checked = Look();
    // The pressed icon while checked, even with the mouse away, and in place.
    EXPECT_EQ(checked.pixelColor(6, 6), QColor(Qt::red));
    // 6 + 8 - 1 = 13 is the last pixel of an icon that has not moved.
    EXPECT_EQ(checked.pixelColor(13, 13), QColor(Qt::red));
    QTest::mouseClick(button_, Qt::LeftButton);
    EXPECT_FALSE(button_->IsChecked());
}

TEST_F(SkinButtonTest, ParentBackgroundShowsTheProgramsFillWhereOneIsSet) {
    QPalette white = parent_.palette();
    white.setColor(QPalette::Window, Qt::white);
    parent_.setPalette(white);
    button_->UseParentBackground(true);
    EXPECT_EQ(Look().pixelColor(2, 2), QColor(Qt::white));  // the parent's own pixels
    CSkinButton::SetParentBackgroundFill(Qt::black);
    const QColor filled = Look().pixelColor(2, 2);
    // The fill is shared by all buttons of the class. It is taken back with an invalid colour
    // before the check, so it cannot reach the next test.
    CSkinButton::SetParentBackgroundFill(QColor());
    EXPECT_EQ(filled, QColor(Qt::black));
}

TEST_F(SkinButtonTest, TheAttachedMenuPopsUpBelowWithPicturesAndDeliversTheCommand) {
    // Two 16 x 16 pictures: red with a magenta (transparent) corner pixel, then blue.
    MenuPictures pictures;
    // The strip holds its pictures side by side, x = 0 to 15 for the first and 16 to 31 for the
    // second.
    pictures.strip = QImage(32, 16, QImage::Format_RGB32);
    pictures.strip.fill(Qt::red);
    for (int x = 16; x < 32; ++x) {
        for (int y = 0; y < 16; ++y) {
            pictures.strip.setPixelColor(x, y, Qt::blue);
        }
    }
    pictures.strip.setPixelColor(0, 0, QColor(255, 0, 255));
    pictures.transparent = QColor(255, 0, 255);
    // Pictures and commands pair up by position: 125 gets the red one and 126 the blue one, while
    // 127 is not listed and stays without an icon.
    pictures.commands = {125, 126};
    ASSERT_EQ(button_->AttachPopupMenu({{125, "&New\tCtrl+N"}, {}, {126, "&Open"}, {127, "&Save"}},
                                       &pictures),
              CSkinButton::MenuAttached);
    QMenu* menu = button_->PopupMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 4);
    // The empty entry in the list becomes a separator and counts as an action, so "&Open" is at
    // index 2 and "&Save" at 3.
    EXPECT_TRUE(menu->actions()[1]->isSeparator());
    EXPECT_TRUE(menu->actions()[3]->icon().isNull());
    const QImage first = menu->actions()[0]->icon().pixmap(16, 16).toImage();
    EXPECT_EQ(qAlpha(first.pixel(0, 0)), 0);
    EXPECT_EQ(first.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(menu->actions()[2]->icon().pixmap(16, 16).toImage().pixelColor(5, 5),
              QColor(Qt::blue));

    QSignalSpy commands(button_, &CSkinButton::MenuCommand);
    QPoint shownAt;
    bool pressedWhileUp = false;
    QColor iconWhileUp;
    QTimer poll;
    // An interval of 0 fires on each pass of the event loop, including the loop that runs while
    // the menu is open.
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* up = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // The menu may not be up yet at the first ticks; the timer keeps running and tries again.
        if (up == nullptr || !up->isVisible()) {
            return;
        }
        // Stopped before anything else, so that events handled below cannot start this step a
        // second time.
        poll.stop();
        shownAt = up->pos();
        pressedWhileUp = button_->IsPressedLook();
        iconWhileUp = Look().pixelColor(8, 8);
        // A command may give the button another menu while this one is still up.
        button_->AttachPopupMenu({{1, "&Other"}});
        // Clicks "&Open" in the menu that is on screen. That menu must stay usable although the
        // button has just been given another one.
        QTest::mouseClick(up, Qt::LeftButton, {}, up->actionGeometry(up->actions()[2]).center());
    });
    poll.start();
    QTest::mouseClick(button_, Qt::LeftButton);
    EXPECT_EQ(shownAt, button_->mapToGlobal(QPoint(0, button_->height())));
    EXPECT_TRUE(pressedWhileUp);
    EXPECT_EQ(iconWhileUp, QColor(Qt::red));  // the pressed icon, sunk by one pixel
    EXPECT_FALSE(button_->IsPressedLook());
    ASSERT_EQ(commands.count(), 1);
    // The command comes from the menu that was open, not from its replacement, whose single entry
    // has the id 1.
    EXPECT_EQ(commands[0][0].toInt(), 126);

    // An empty list takes the menu away and counts as success.
    EXPECT_EQ(button_->AttachPopupMenu({}), CSkinButton::MenuAttached);
    EXPECT_EQ(button_->PopupMenu(), nullptr);
    // Pictures without a strip cannot be used, so the call fails and leaves the button with no
    // menu, not with one lacking its icons.
    MenuPictures empty;
    EXPECT_EQ(button_->AttachPopupMenu({{125, "&New"}}, &empty), CSkinButton::MenuNotLoaded);
    EXPECT_EQ(button_->PopupMenu(), nullptr);
}

TEST_F(SkinButtonTest, ADisabledIconIsEmbossedInTheEdgeColours) {
    QPalette palette = button_->palette();
    palette.setColor(QPalette::Light, QColor(250, 0, 0));
    palette.setColor(QPalette::Dark, QColor(0, 0, 250));
    button_->setPalette(palette);
    // A black face keeps the two edge colours easy to tell from the background.
    button_->SetStateColor(CSkinButton::BackNormal, Qt::black);
    // An 8 x 8 icon: its left half blue, its right half faint (outside the shape).
    QImage icon(8, 8, QImage::Format_ARGB32);
    icon.fill(qRgba(0, 0, 255, 255));
    for (int y = 0; y < 8; ++y) {
        for (int x = 4; x < 8; ++x) {
            // Alpha 100 is too faint to count as part of the shape, so the green half must leave
            // no trace.
            icon.setPixel(x, y, qRgba(0, 255, 0, 100));
        }
    }
    button_->SetIconPair(QPixmap::fromImage(icon));
    button_->setEnabled(false);
    const QImage look = Look();
    // The icon starts at (6, 6): the shape in the shadow colour, its highlight copy showing
    // one pixel right and down of it, and nothing of the faint half.
    EXPECT_EQ(look.pixelColor(6, 6), QColor(0, 0, 250));
    // The shape covers x 6 to 9 and y 6 to 13, its highlight copy x 7 to 10 and y 7 to 14. This
    // pixel lies in both, so the shadow copy must be drawn after the highlight.
    EXPECT_EQ(look.pixelColor(9, 13), QColor(0, 0, 250));
    EXPECT_EQ(look.pixelColor(10, 10), QColor(250, 0, 0));
    EXPECT_EQ(look.pixelColor(7, 14), QColor(250, 0, 0));
    EXPECT_EQ(look.pixelColor(12, 10), QColor(Qt::black));
}

TEST_F(SkinButtonTest, ADisabledCaptionIsDrawnTwiceInTheEdgeColours) {
    QPalette palette = button_->palette();
    palette.setColor(QPalette::Light, QColor(250, 0, 0));
    palette.setColor(QPalette::Dark, QColor(0, 0, 250));
    button_->setPalette(palette);
    // Without an icon, the caption is the only thing on the face that can bring in the edge
    // colours.
    button_->SetIconPair({});
    button_->setText("W");
    QFont big = button_->font();
    big.setPixelSize(24);
    big.setBold(true);
    // Smoothed glyph edges would blend with the face; without smoothing the pixels keep the exact
    // colours searched for below.
    big.setStyleStrategy(QFont::NoAntialias);
    button_->setFont(big);
    button_->resize(50, 40);
    button_->setEnabled(false);
    const QImage look = Look();
    bool light = false;
    bool dark = false;
    // The whole image is searched, because the position of the glyph depends on the font that is
    // installed.
    for (int y = 0; y < look.height(); ++y) {
        for (int x = 0; x < look.width(); ++x) {
            light = light || look.pixelColor(x, y) == QColor(250, 0, 0);
            dark = dark || look.pixelColor(x, y) == QColor(0, 0, 250);
        }
    }
    EXPECT_TRUE(light);
    EXPECT_TRUE(dark);
}

}  // namespace
}  // namespace pagemoor
