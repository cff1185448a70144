#include "uikit/skin_button.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace pagemoor {
namespace {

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
        parent_.setAutoFillBackground(true);
        QPalette palette = parent_.palette();
        palette.setColor(QPalette::Window, Qt::black);
        parent_.setPalette(palette);
        button_ = new SkinButton(&parent_);
        button_->setGeometry(10, 10, 20, 20);
        button_->SetIconPair(Square(Qt::red), Square(Qt::green));
        parent_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent_));
    }

    QImage Look() { return button_->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    void Hover() {
        QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
        QApplication::sendEvent(button_, &enter);
    }

    QWidget parent_;
    SkinButton* button_ = nullptr;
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

TEST_F(SkinButtonTest, WithoutItsFlatBorderOnlyTheIconShowsAndItSinksWhilePressed) {
    button_->ShowFlatBorder(false);
    button_->UseParentBackground(true);
    Hover();
    button_->setDown(true);
    const QImage pressed = Look();
    // The icon of 8 x 8 centred in 20 x 20 starts at (6, 6), one pixel further while pressed.
    EXPECT_EQ(pressed.pixelColor(6, 6), QColor(Qt::black));
    EXPECT_EQ(pressed.pixelColor(7, 7), QColor(Qt::red));
    EXPECT_EQ(pressed.pixelColor(14, 14), QColor(Qt::red));
    // No edge anywhere: the parent's black shows all around the icon.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(pressed.pixelColor(i, 0), QColor(Qt::black)) << i;
        EXPECT_EQ(pressed.pixelColor(19, i), QColor(Qt::black)) << i;
    }
    button_->setDown(false);
    EXPECT_EQ(Look().pixelColor(6, 6), QColor(Qt::red));
}

TEST_F(SkinButtonTest, TheFlatBorderShowsOnlyWhileHovered) {
    for (int slot : {SkinButton::BackNormal, SkinButton::BackActive, SkinButton::BackFocused}) {
        button_->SetStateColor(slot, Qt::blue);
    }
    EXPECT_EQ(Look().pixelColor(0, 0), QColor(Qt::blue));
    Hover();
    EXPECT_NE(Look().pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(SkinButtonTest, HoldingTheLeftButtonWhileMovingOntoItDoesNotLightItUp) {
    QTest::mousePress(&parent_, Qt::LeftButton, {}, QPoint(50, 35));
    Hover();
    EXPECT_FALSE(button_->IsHovering());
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
        QMouseEvent event(type, at, global, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(button_, &event);
    }
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(SkinButtonTest, DisablingTheFocusedButtonMovesTheFocusOn) {
    auto* other = new SkinButton(&parent_);
    other->setGeometry(35, 10, 20, 20);
    other->show();
    parent_.activateWindow();
    button_->setFocus();
    ASSERT_TRUE(button_->hasFocus());
    button_->setEnabled(false);
    EXPECT_TRUE(other->hasFocus());
}

TEST_F(SkinButtonTest, TheTooltipIsShownOnlyWhileActive) {
    button_->SetTipText("Zoom In", true);
    EXPECT_EQ(button_->toolTip(), "Zoom In");
    button_->SetTipText("Zoom In", false);
    EXPECT_EQ(button_->toolTip(), "");
    EXPECT_EQ(button_->TipText(), "Zoom In");
}

TEST(SkinButtonGrey, GreyCopyUsesTheLuminanceAndKeepsBlackAndAlpha) {
    QImage image(3, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(200, 100, 50, 255));
    image.setPixel(1, 0, qRgba(0, 0, 0, 255));
    image.setPixel(2, 0, qRgba(10, 250, 30, 128));
    const QImage grey = SkinButton::GreyCopy(QPixmap::fromImage(image))
                            .toImage()
                            .convertToFormat(QImage::Format_ARGB32);
    // trunc(0.299 * 200 + 0.587 * 100 + 0.114 * 50) = trunc(124.2) = 124
    EXPECT_EQ(grey.pixel(0, 0), qRgba(124, 124, 124, 255));
    EXPECT_EQ(grey.pixel(1, 0), qRgba(0, 0, 0, 255));
    EXPECT_EQ(qAlpha(grey.pixel(2, 0)), 128);
}

TEST(SkinButtonGrey, TheGreyCopyShowsWhileTheMouseIsAway) {
    SkinButton button;
    button.SetIconWithGreyCopy(Square(QColor(200, 100, 50)));
    EXPECT_EQ(button.ShownIcon().toImage().pixelColor(0, 0), QColor(124, 124, 124));
}

}  // namespace
}  // namespace pagemoor
