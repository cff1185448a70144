/*
 * Checks the round dialog and what it is built from: icons, dialog units, window mask, shaded
 * buttons and the about box. Looks are tested by grabbing a widget into an image and reading
 * single pixels, while mouse-over is simulated by sending an enter event. The fixture shows an
 * owner window and prepares a 300 x 200 dialog that stays hidden, so a test can either show it or
 * run it with exec(). For exec() the click must be arranged beforehand, since the call returns
 * only once the dialog is closed.
 */
#include "support/modal.h"
#include "uikit/about_box.h"
#include "uikit/dialog_units.h"
#include "uikit/kit_icons.h"
#include "uikit/round_dialog.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QPalette>
#include <QStyle>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace pagemoor {
namespace {

QImage Grab(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Both pictures are brought to one format first, as images of different formats do not compare
// equal. A null first picture counts as a mismatch, so two missing icons do not pass as the same.
bool SamePicture(const QPixmap& a, const QPixmap& b) {
    return !a.isNull() && a.toImage().convertToFormat(QImage::Format_ARGB32) ==
                              b.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Sends the event straight to the widget, so the result does not depend on where the real pointer
// is.
void Hover(QWidget* widget) {
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(widget, &enter);
}

TEST(KitIcons, EveryIconHasItsPictureAtOneAndTwoTimesTheSize) {
    for (int id : {kProgramIcon, kCancelHotIcon, kCancelIcon, kOkHotIcon, kOkIcon}) {
        const QPixmap icon = LoadKitIcon(id);
        ASSERT_FALSE(icon.isNull()) << id;
        const QString name = id == kProgramIcon     ? "pagemoor"
                             : id == kCancelHotIcon ? "cancel-hot"
                             : id == kCancelIcon    ? "cancel"
                             : id == kOkHotIcon     ? "ok-hot"
                                                    : "ok";
        // size() counts pixels, so the double-resolution picture must be exactly twice the icon in
        // both directions.
        const QImage twice(QStringLiteral(":/uikit/%1@2x.png").arg(name));
        EXPECT_EQ(twice.size(), icon.size() * 2) << id;
    }
    EXPECT_TRUE(LoadKitIcon(120).isNull());
}

TEST(DialogUnits, ConvertEachEdgeWithTheBaseUnits) {
    // With base units 6 and 13, a horizontal unit is 6/4 pixels and a vertical one 13/8, so X(23)
    // = 23 x 6 / 4 = 34.5.
    const DialogUnits units(6, 13);
    EXPECT_EQ(units.X(23), 35);  // 34.5 rounds away from zero
    EXPECT_EQ(units.Y(8), 13);
    EXPECT_EQ(units.Y(7), 11);  // 11.375
    // Edges are converted, not sizes. The right edge is X(7 + 23) = 45 and the bottom Y(7 + 27) =
    // 55.25, rounded to 55; QRect's corner is inclusive, hence 44 and 54. The width is 45 - 11 =
    // 34, although X(23) alone is 35.
    EXPECT_EQ(units.Rect(7, 7, 23, 27), QRect(QPoint(11, 11), QPoint(44, 54)));
    // A bigger font gives bigger units.
    QFont small;
    // Sizes are set in pixels so that the comparison does not depend on the screen's resolution.
    small.setPixelSize(10);
    QFont big = small;
    big.setPixelSize(30);
    EXPECT_GT(DialogUnits(big).baseX(), DialogUnits(small).baseX());
    EXPECT_GT(DialogUnits(big).baseY(), DialogUnits(small).baseY());
}

// Gives each test a visible owner and a new dialog with hand-placed buttons. TearDown deletes
// whatever dialog_ points to while the owner is still alive, so a test that replaces the dialog
// must delete the old one and store the new pointer here.
class RoundDialogTest : public testing::Test {
protected:
    void SetUp() override {
        owner_.setGeometry(100, 100, 600, 400);
        owner_.show();
        dialog_ = new CRoundDialog(&owner_);
        dialog_->resize(300, 200);
        // The buttons get their size before the dialog is shown; a test below expects their shaded
        // faces to be 75 wide and 23 high.
        dialog_->OkButton()->setGeometry(100, 150, 75, 23);
        dialog_->CancelButton()->setGeometry(190, 150, 75, 23);
    }
    void TearDown() override { delete dialog_; }

    void Show() {
        dialog_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_));
    }

    QWidget owner_;
    CRoundDialog* dialog_ = nullptr;
};

TEST_F(RoundDialogTest, IsBlackWithALightBlueEdgeAndRoundedCornersThatClicksPassThrough) {
    Show();
    const QImage look = Grab(dialog_);
    EXPECT_EQ(look.pixelColor(150, 100), QColor(Qt::black));
    EXPECT_EQ(look.pixelColor(150, 60), QColor(Qt::black));
    // The 10-pixel pen is centred on the window's edge: its inner half shows.
    EXPECT_EQ(look.pixelColor(2, 100), QColor(200, 200, 255));
    EXPECT_EQ(look.pixelColor(150, 197), QColor(200, 200, 255));
    // The visible inner half of the pen covers x = 0 to 4, so x = 2 is edge and x = 8 is already
    // background.
    EXPECT_EQ(look.pixelColor(8, 100), QColor(Qt::black));

    // The 80 x 80 corner ellipse: a pixel is inside when its centre is.
    const QRegion mask = dialog_->mask();
    // The corner ellipse has its centre at (40, 40) and radius 40. Pixel (11, 11) has its centre
    // 28.5 away on each axis, and 2 x 28.5² = 1624.5 exceeds 1600, so it is outside; for (12, 12),
    // 2 x 27.5² = 1512.5 is inside. The far corners mirror this: 299 - 287 = 12 and 199 - 187 =
    // 12.
    for (const auto& [x, y, inside] : {std::tuple{0, 0, false},
                                       {11, 11, false},
                                       {12, 12, true},
                                       {33, 0, false},
                                       {34, 0, true},
                                       {0, 33, false},
                                       {0, 34, true},
                                       {150, 100, true},
                                       {299, 199, false},
                                       {287, 187, true},
                                       {288, 188, false},
                                       {265, 199, true},
                                       {266, 199, false}}) {
        EXPECT_EQ(mask.contains(QPoint(x, y)), inside) << x << "," << y;
    }
    // The mask has to be rebuilt for the new size. In the old 300 x 200 mask (199, 0) lay on the
    // straight top edge and was inside; now it is a corner.
    dialog_->resize(200, 120);
    EXPECT_FALSE(dialog_->mask().contains(QPoint(199, 0)));
    EXPECT_TRUE(dialog_->mask().contains(QPoint(199, 60)));
}

TEST_F(RoundDialogTest, CentresOverItsOwnerAndShadesBothButtonsWithTheirIcons) {
    Show();
    // Centres are whole pixels, so a small distance is allowed for rounding.
    EXPECT_LE(
        (dialog_->frameGeometry().center() - owner_.frameGeometry().center()).manhattanLength(), 2);
    CShadedButton* ok = dialog_->OkButton();
    CShadedButton* cancel = dialog_->CancelButton();
    EXPECT_EQ(ok->NormalFace().Width(), 75);
    EXPECT_EQ(cancel->NormalFace().Height(), 23);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_TRUE(SamePicture(ok->ShownIcon(), LoadKitIcon(kOkIcon)));
    EXPECT_TRUE(SamePicture(cancel->ShownIcon(), LoadKitIcon(kCancelIcon)));
    Hover(ok);
    EXPECT_TRUE(SamePicture(ok->ShownIcon(), LoadKitIcon(kOkHotIcon)));
    Hover(cancel);
    EXPECT_TRUE(SamePicture(cancel->ShownIcon(), LoadKitIcon(kCancelHotIcon)));
}

TEST_F(RoundDialogTest, ShadesItsButtonsInTheDesktopsColoursUnderTheProgramsOwn) {
    // A program that dresses its dialogs black with green text, as the editor does.
    const QPalette before = QApplication::palette();
    QPalette program = before;
    // These include the roles that the button shading takes its shadow, face and highlight from,
    // so shading by the program's palette would give a different colour table.
    for (const QPalette::ColorRole role :
         {QPalette::Window, QPalette::Button, QPalette::Light, QPalette::Dark}) {
        program.setColor(role, Qt::black);
    }
    program.setColor(QPalette::ButtonText, Qt::green);
    QApplication::setPalette(program);
    // The dialog from SetUp was built under the old palette, so a new one is made after the
    // change.
    delete dialog_;
    dialog_ = new CRoundDialog(&owner_);
    dialog_->resize(300, 200);
    dialog_->OkButton()->setGeometry(100, 150, 75, 23);
    Show();

    const QPalette desktop = dialog_->style()->standardPalette();
    // A button of the same size, shaded with the default settings from the style's standard
    // palette, supplies the expected table. The tables are compared and not the pixels, which also
    // carry grain.
    CShadedButton reference;
    reference.resize(75, 23);
    reference.setPalette(desktop);
    reference.SetShading();
    const CPaletteDib& face = dialog_->OkButton()->NormalFace();
    ASSERT_EQ(face.ColourCount(), 256);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(face.ColourEntry(i), reference.NormalFace().ColourEntry(i)) << i;
    }
    EXPECT_NE(face.ColourEntry(255), QColor(Qt::black));
    EXPECT_EQ(dialog_->OkButton()->StateColor(3), desktop.color(QPalette::ButtonText));
    // The palette belongs to the whole application; left in place, it would colour the tests that
    // follow.
    QApplication::setPalette(before);
}

TEST_F(RoundDialogTest, OkAcceptsAndCancelRejects) {
    // The same dialog runs twice, so this also checks that it can be executed again after it was
    // closed.
    for (const bool okClicked : {true, false}) {
        test::WhenShown<CRoundDialog>([okClicked](CRoundDialog* shown) {
            QTest::mouseClick(okClicked ? shown->OkButton() : shown->CancelButton(),
                              Qt::LeftButton);
        });
        EXPECT_EQ(dialog_->exec(), okClicked ? QDialog::Accepted : QDialog::Rejected);
    }
}

TEST(AboutBox, ShowsNameAndIconInWhiteOnBlackWithOnlyOk) {
    CAboutDlg about;
    about.SetHideCancel(true);
    // Both flags start opposite to what is expected, so a callback that never ran cannot pass.
    bool cancelShown = true;
    bool okShown = false;
    QImage nameLook;
    test::WhenShown<CAboutDlg>([&](CAboutDlg* shown) {
        cancelShown = shown->CancelButton()->isVisible();
        okShown = shown->OkButton()->isVisible();
        nameLook = Grab(shown->NameLabel());
        QTest::mouseClick(shown->OkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(about.exec(), QDialog::Accepted);
    EXPECT_FALSE(cancelShown);
    EXPECT_TRUE(okShown);
    EXPECT_EQ(about.NameLabel()->text(), "Pagemoor 1.5");
    EXPECT_FALSE(about.LineLabel()->text().isEmpty());
    EXPECT_EQ(about.NameLabel()->TextColour(), QColor(Qt::white));
    EXPECT_EQ(about.LineLabel()->BackColour(), QColor(Qt::black));
    EXPECT_EQ(nameLook.pixelColor(0, 0), QColor(Qt::black));
    // One pure white pixel is enough: where the glyphs lie and how their edges blend depends on
    // the font.
    bool white = false;
    for (int y = 0; y < nameLook.height(); ++y) {
        for (int x = 0; x < nameLook.width(); ++x) {
            white = white || nameLook.pixelColor(x, y) == QColor(Qt::white);
        }
    }
    EXPECT_TRUE(white);
    EXPECT_TRUE(SamePicture(about.Icon()->pixmap(), LoadKitIcon(kProgramIcon)));
    // Laid out in the dialog's units: OK at (164, 30), 50 x 14.
    const DialogUnits units(about.font());
    // The expected pixels come from the dialog's own font, so the check holds for whatever font
    // the machine supplies.
    EXPECT_EQ(about.OkButton()->geometry(), units.Rect(164, 30, 50, 14));
    EXPECT_EQ(about.Icon()->pos(), units.Point(15, 15));
}

}  // namespace
}  // namespace pagemoor
