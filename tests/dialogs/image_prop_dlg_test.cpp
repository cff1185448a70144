// The picture property dialog, typed into and clicked as a user does, on pictures made here.

#include "dialogs/image_prop_dlg.h"
#include "imageeditor/image_editor_dlg.h"
#include "imageeditor/image_editor_menus.h"
#include "imageeditor/img_scroll_view.h"
#include "platform/prompter.h"
#include "platform/screen_metrics.h"
#include "support/files.h"
#include "support/modal.h"
#include "support/pictures.h"
#include "support/status.h"
#include "support/typing.h"
#include "uikit/small_controls.h"

#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace pagemoor {
namespace {

namespace fs = std::filesystem;

// Drives the picture property dialog and checks that typed values, colour picks and the preview
// reach the CImageObject, which the dialog edits in place while it is open. The fixture writes
// two-coloured PNG files to a temporary folder, shows the dialog with a scripted prompter and
// fails the test if a scripted answer is left over. Tests about OK and Cancel run the dialog with
// exec() and register their steps beforehand, then compare the object's fields after it closes.
// The expected ratio bounds rest on a fixed screen size, which one test asserts.
const RgbQuad kLeft = test::Rgb(200, 10, 10);
const RgbQuad kRight = test::Rgb(10, 10, 200);
const RgbQuad kBlack = test::Rgb(0, 0, 0);

using test::TypeInto;

// Reads the channels by name, so the member order of RgbQuad does not matter; its fourth member is
// dropped.
QColor ColourOf(const RgbQuad& quad) {
    return QColor(quad.red, quad.green, quad.blue);
}

// Holds the prompter and the dialog for the tests that work on a shown, non-modal dialog. Tests
// that call exec() build their own dialog and leave dialog_ empty, which TearDown accepts.
class ImagePropDlgTest : public test::TempFolderTest {
protected:
    void TearDown() override {
        EXPECT_TRUE(prompter_.problems().isEmpty())
            << prompter_.problems().join('\n').toStdString();
        EXPECT_TRUE(prompter_.done()) << "a scripted answer was not asked for";
        // The dialog goes before the base class tears down the folder that holds its picture.
        dialog_.reset();
        TempFolderTest::TearDown();
    }

    // A picture whose left half is kLeft and right half kRight, as a PNG file.
    std::string PictureFile(int width, int height, const std::string& name = "picture.png") {
        // With a width of 40, columns 0 to 19 are kLeft and 20 to 39 kRight. PNG is lossless, so a
        // picked colour can be compared exactly.
        CxImage image = test::MakePicture(
            width, height, 24, [width](int x, int) { return x < width / 2 ? kLeft : kRight; });
        const fs::path path = folder_ / name;
        EXPECT_OK(image.Save(path.string(), ImageFormat::Png));
        return path.string();
    }

    // The prompter is set before show(), so that a question asked while the dialog opens already
    // meets the script. The returned reference is good until the next Show() or TearDown(), as
    // either destroys the dialog.
    CImagePropDlg& Show(CImageObject& object, const CPaperInfo& paper = {}) {
        dialog_ = std::make_unique<CImagePropDlg>(&object, paper);
        dialog_->SetPrompter(&prompter_);
        dialog_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
        return *dialog_;
    }

    // Clicks the preview at a point of the picture as drawn, counted from its top left corner.
    void ClickPicture(QPoint at) {
        CImgScrollView* view = dialog_->Preview();
        // The click goes to the viewport, the child widget on which a scroll area receives its
        // mouse events, and ImageOrigin() shifts the point to where the picture is drawn.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->ImageOrigin() + at);
    }

    ScriptedPrompter prompter_;
    std::unique_ptr<CImagePropDlg> dialog_;
};

// One value to type: edit picks both the spin box and the object's field, typed is the raw input,
// and stored is what both must hold afterwards.
struct TypingCase {
    const char* edit;
    QString typed;
    int stored;
};

// Rotation wraps while the other fields clamp: 400 becomes 400 - 360 = 40 and 360 becomes 0, but a
// transparency of 300 stops at 255 and a horizontal ratio of 0 is raised to 1. A fresh object for
// each case keeps one value from affecting the next.
TEST_F(ImagePropDlgTest, TypedValuesFollowTheirRulesInTheEditAndTheObject) {
    // A 1000 x 500 picture on A4: at most 79 % across and 224 % down on the default screen.
    const TypingCase cases[] = {
        {"rotate", "400", 40},        {"rotate", "360", 0},     {"rotate", "45", 45},
        {"transparency", "300", 255}, {"transparency", "7", 7}, {"horizontal", "0", 1},
        {"horizontal", "500", 79},    {"horizontal", "50", 50}, {"vertical", "0", 1},
        {"vertical", "999", 224},
    };
    const std::string path = PictureFile(1000, 500);
    for (const TypingCase& c : cases) {
        CImageObject object;
        object.Path = path;
        CImagePropDlg& dialog = Show(object);
        const std::string which = c.edit;
        // The same three names are tested here and for the stored field below; any other name
        // falls through to the vertical ratio. A new field needs a branch in both places.
        CClampedSpinBox* edit = which == "rotate"         ? dialog.RotateEdit()
                                : which == "transparency" ? dialog.TransparencyEdit()
                                : which == "horizontal"   ? dialog.HorizontalRatioEdit()
                                                          : dialog.VerticalRatioEdit();
        TypeInto(edit, c.typed);
        // The edit has to show the corrected number too, not the text as typed.
        EXPECT_EQ(edit->text(), QString::number(c.stored))
            << c.edit << " " << c.typed.toStdString();
        const int stored = which == "rotate"         ? object.Rotate
                           : which == "transparency" ? object.TransParency
                           : which == "horizontal"   ? object.XFactor
                                                     : object.YFactor;
        EXPECT_EQ(stored, c.stored) << c.edit << " " << c.typed.toStdString();
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

TEST_F(ImagePropDlgTest, ThePreviewFollowsEveryChange) {
    CImageObject object;
    object.Path = PictureFile(40, 30);
    CImagePropDlg& dialog = Show(object);
    ASSERT_TRUE(dialog.Preview()->HasImage());
    EXPECT_EQ(dialog.Preview()->ScrollSize(), QSize(40, 30));
    // The changes add up: 50 % across makes 40 x 30 into 20 x 30, and the quarter turn then swaps
    // the sides to 30 x 20.
    TypeInto(dialog.HorizontalRatioEdit(), "50");
    EXPECT_EQ(dialog.Preview()->ScrollSize(), QSize(20, 30));
    TypeInto(dialog.RotateEdit(), "90");
    EXPECT_EQ(dialog.Preview()->ScrollSize(), QSize(30, 20));
    TypeInto(dialog.TransparencyEdit(), "100");
    // The drawn picture carries the transparency in its alpha channel, so the highest alpha equals
    // the value typed.
    EXPECT_EQ(dialog.Preview()->Image()->AlphaGetMax(), 100);
}

// Paper is in hundredths of a millimetre and the screen is given as pixels and millimetres, hence
// 320 * 100 = 32000 as divisor. For the 2 pixel picture 793 * 100 / 2 = 39650 is cut to
// kLargestBound; for the 65535 pixel one 37 * 100 / 65535 gives 0 and is raised to 1. A picture
// size of 0 cannot be divided by and gets the bound for an unknown picture.
TEST(ImagePropDlgRatio, TheMaximumSpansThePaperAtTheScreensResolution) {
    const struct {
        int paper;
        PixelDensity screen;
        int picture;
        int maximum;
    } cases[] = {
        // 21000 * 1024 / 32000 = 672 pixels of paper, then 672 * 100 / 1000.
        {21000, {1024, 320}, 1000, 67},
        // The paper's pixels are truncated before the percentage: 793 * 100 / 7, not 11338.
        {21000, {1920, 508}, 7, 11328},
        // An up-down holds 16 bits; a tiny picture's bound stops there instead of wrapping.
        {21000, {1920, 508}, 2, CImagePropDlg::kLargestBound},
        // A picture far wider than the paper still may be shown at 1 %.
        {1000, {1920, 508}, 65535, 1},
        {21000, {1920, 508}, 0, CImagePropDlg::kUnknownRatioMaximum},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CImagePropDlg::RatioMaximum(c.paper, c.screen, c.picture), c.maximum)
            << c.paper << " " << c.picture;
    }
}

TEST_F(ImagePropDlgTest, TheRatioBoundsComeFromThePaperAndThePicture) {
    // The bounds below hold just for this screen, so the test stops here on another one. The
    // parentheses round the braces keep the macro from splitting the value at its commas.
    ASSERT_EQ(static_cast<const DeviceCaps&>(ScreenMetrics::Current()),
              (DeviceCaps{1920, 1080, 508, 286, 96}));
    CImageObject object;
    object.Path = PictureFile(1000, 500);
    CPaperInfo paper;
    paper.Size = {21000, 29700};
    CImagePropDlg& dialog = Show(object, paper);
    // 21000 * 1920 / 50800 = 793 pixels across, 29700 * 1080 / 28600 = 1121 down.
    EXPECT_EQ(dialog.HorizontalRatioEdit()->maximum(), 79);
    // Down, 1121 * 100 / 500 = 224; across, 793 * 100 / 1000 = 79, both truncated.
    EXPECT_EQ(dialog.VerticalRatioEdit()->maximum(), 224);
    EXPECT_EQ(dialog.HorizontalRatioEdit()->minimum(), 1);
    EXPECT_EQ(dialog.RotateEdit()->maximum(), 360);
    EXPECT_EQ(dialog.TransparencyEdit()->maximum(), 255);
}

TEST_F(ImagePropDlgTest, APictureThatCannotBeReadIsNamedAndTheEditsStillWork) {
    CImageObject object;
    object.Path = (folder_ / "gone.png").string();
    // The answer is queued before the dialog opens, because the message about the missing file
    // comes without a click.
    prompter_.Reply(Answer::Ok);
    CImagePropDlg& dialog = Show(object);
    // Runs the event loop until the question has arrived, since it need not have been asked by the
    // time Show() returns.
    QTRY_COMPARE(prompter_.questions().size(), std::size_t{1});
    EXPECT_TRUE(prompter_.questions()[0].text.contains(QString::fromStdString(object.Path)))
        << prompter_.questions()[0].text.toStdString();
    EXPECT_FALSE(dialog.Preview()->HasImage());
    EXPECT_EQ(dialog.HorizontalRatioEdit()->maximum(), CImagePropDlg::kUnknownRatioMaximum);
    EXPECT_EQ(dialog.VerticalRatioEdit()->maximum(), CImagePropDlg::kUnknownRatioMaximum);
    // With no picture to measure, 900 is kept as typed; the readable 1000 pixel picture would have
    // held it to 79.
    TypeInto(dialog.HorizontalRatioEdit(), "900");
    EXPECT_EQ(object.XFactor, 900);
}

TEST_F(ImagePropDlgTest, ARelativePathCountsFromTheAlbumsFolder) {
    PictureFile(1000, 500, "relative.png");
    CImageObject object;
    object.Path = "relative.png";
    // Built by hand because Show() has no step for the album folder, which is set here before the
    // dialog is shown and its picture checked.
    dialog_ = std::make_unique<CImagePropDlg>(&object, CPaperInfo{});
    dialog_->SetPrompter(&prompter_);
    dialog_->SetAlbumFolder(folder_.string());
    dialog_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    EXPECT_TRUE(dialog_->Preview()->HasImage());
    // A bound of 79 shows that the file was found and its 1000 pixels measured, as an unread
    // picture would give kUnknownRatioMaximum.
    EXPECT_EQ(dialog_->HorizontalRatioEdit()->maximum(), 79);
    TypeInto(dialog_->RotateEdit(), "10");
    QTest::mouseClick(dialog_->OkButton(), Qt::LeftButton);
    // The album keeps the path as it holds it.
    EXPECT_EQ(object.Path, "relative.png");
}

// The pick takes the pixel under the click of the picture as drawn: scaled, or turned, where
// the corners outside the turned picture hold the kit's black fill.
TEST_F(ImagePropDlgTest, TickingTheBoxPicksTheColourUnderTheNextClick) {
    const struct {
        int xFactor;
        int rotate;
        QPoint at;
        RgbQuad picked;
    } cases[] = {
        {100, 0, {30, 10}, kRight}, {100, 0, {5, 10}, kLeft},  {50, 0, {15, 10}, kRight},
        {50, 0, {4, 10}, kLeft},    {100, 45, {1, 1}, kBlack},
    };
    const std::string path = PictureFile(40, 30);
    for (const auto& c : cases) {
        CImageObject object;
        object.Path = path;
        object.XFactor = c.xFactor;
        object.Rotate = c.rotate;
        CImagePropDlg& dialog = Show(object);
        QTest::mouseClick(dialog.UseTransparentColorBox(), Qt::LeftButton);
        // The flag is set by the tick itself, before a colour has been picked; the preview holds
        // the pointer until the one click that picks.
        EXPECT_TRUE(object.UseTransParencyColor);
        EXPECT_TRUE(dialog.Preview()->PointerHeld());
        ClickPicture(c.at);
        EXPECT_FALSE(dialog.Preview()->PointerHeld());
        EXPECT_EQ(object.TransClr, c.picked) << test::Show(object.TransClr) << " at " << c.at.x()
                                             << "," << c.at.y() << " turned " << c.rotate;
        // A pick sets the index to 0; clearing the box sets it to -1.
        EXPECT_EQ(object.TransIdx, 0);
        EXPECT_EQ(dialog.TransparentColorSwatch()->SwatchColour(), ColourOf(c.picked));
    }
}

TEST_F(ImagePropDlgTest, ClearingTheBoxDropsTheIndexAndKeepsTheColour) {
    CImageObject object;
    object.Path = PictureFile(40, 30);
    object.UseTransParencyColor = true;
    object.TransIdx = 0;
    object.TransClr = kRight;
    // The dialog opens on an object that already has a transparent colour, so box and swatch must
    // come from its fields and no pick may start.
    CImagePropDlg& dialog = Show(object);
    EXPECT_TRUE(dialog.UseTransparentColorBox()->IsChecked());
    EXPECT_EQ(dialog.TransparentColorSwatch()->SwatchColour(), ColourOf(kRight));
    QTest::mouseClick(dialog.UseTransparentColorBox(), Qt::LeftButton);
    EXPECT_FALSE(object.UseTransParencyColor);
    EXPECT_EQ(object.TransIdx, -1);
    EXPECT_EQ(object.TransClr, kRight);
    EXPECT_EQ(dialog.TransparentColorSwatch()->SwatchColour(), ColourOf(kRight));
    // The pointer is free: no pick is waiting.
    EXPECT_FALSE(dialog.Preview()->PointerHeld());
}

TEST_F(ImagePropDlgTest, CancelPutsEveryFieldBackIncludingAPickedColour) {
    CImageObject object;
    object.Path = PictureFile(40, 30);
    object.Origin = {12, 34};
    object.Size = {40, 30};
    object.XFactor = 80;
    object.TransClr = test::Rgb(1, 2, 3);
    // A copy taken before the dialog exists, to compare the fields with after Cancel.
    const CImageObject before = object;
    CImagePropDlg dialog(&object, CPaperInfo{});
    dialog.SetPrompter(&prompter_);
    test::WhenShown<CImagePropDlg>([this, &object](CImagePropDlg* shown) {
        TypeInto(shown->RotateEdit(), "30");
        TypeInto(shown->TransparencyEdit(), "90");
        TypeInto(shown->HorizontalRatioEdit(), "120");
        TypeInto(shown->VerticalRatioEdit(), "60");
        QTest::mouseClick(shown->UseTransparentColorBox(), Qt::LeftButton);
        CImgScrollView* view = shown->Preview();
        // Image() is the picture as drawn, so its width already includes the ratios and the turn.
        // The exact colour there is unimportant; it must merely differ from the starting 1, 2, 3.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->ImageOrigin() + QPoint(view->Image()->GetWidth() / 2 + 2, 2));
        // The object has to hold the edits while the dialog is open, otherwise the checks after
        // Cancel would pass without anything having been put back.
        EXPECT_EQ(object.Rotate, 30);
        EXPECT_EQ(object.YFactor, 60);
        EXPECT_TRUE(object.UseTransParencyColor);
        EXPECT_EQ(object.TransIdx, 0);
        EXPECT_NE(object.TransClr, test::Rgb(1, 2, 3));
        QTest::mouseClick(shown->CancelButton(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(object.Rotate, before.Rotate);
    EXPECT_EQ(object.TransParency, before.TransParency);
    EXPECT_EQ(object.XFactor, before.XFactor);
    EXPECT_EQ(object.YFactor, before.YFactor);
    EXPECT_EQ(object.UseTransParencyColor, before.UseTransParencyColor);
    EXPECT_EQ(object.TransIdx, before.TransIdx);
    EXPECT_EQ(object.TransClr, before.TransClr);
    EXPECT_EQ(object.Origin, before.Origin);
    EXPECT_EQ(object.Path, before.Path);
}

TEST_F(ImagePropDlgTest, OkKeepsTheEditedValues) {
    CImageObject object;
    object.Path = PictureFile(40, 30);
    CImagePropDlg dialog(&object, CPaperInfo{});
    dialog.SetPrompter(&prompter_);
    test::WhenShown<CImagePropDlg>([](CImagePropDlg* shown) {
        TypeInto(shown->RotateEdit(), "15");
        TypeInto(shown->TransparencyEdit(), "128");
        // Return in a spin box ends the dialog as OK does, and the value in that box must survive
        // it.
        QTest::keyClick(shown->TransparencyEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(object.Rotate, 15);
    EXPECT_EQ(object.TransParency, 128);
    // PictureSaved() reports a save made in the image editor, which was not opened here.
    EXPECT_FALSE(dialog.PictureSaved());
}

// A picture saved from the image editor has changed on disk: Cancel still puts the fields back
// but ends as accepted, so that the page is drawn again.
TEST_F(ImagePropDlgTest, CancelAfterASaveFromTheImageEditorIsAccepted) {
    CImageObject object;
    object.Path = PictureFile(40, 30);
    const std::string original = object.Path;
    const std::string copy = (folder_ / "copy.png").string();
    CImagePropDlg dialog(&object, CPaperInfo{});
    dialog.SetPrompter(&prompter_);
    bool edited = false;
    test::WhenShown<CImagePropDlg>([&](CImagePropDlg* shown) {
        TypeInto(shown->RotateEdit(), "20");
        // Registered from inside the running dialog and before the click on Edit, because that
        // click does not return until the editor has closed.
        test::WhenShown<CImageEditorDlg>([&](CImageEditorDlg* editor) {
            EXPECT_EQ(editor->CurrentPath(), QString::fromStdString(original));
            EXPECT_TRUE(editor->View()->HasImage());
            // The file name must be in the script before Save As runs and asks for it.
            prompter_.ReplySave(QString::fromStdString(copy));
            editor->RunCommand(kImgCmdSaveAs);
            editor->RunCommand(kImgCmdExit);
            edited = true;
        });
        QTest::mouseClick(shown->EditButton(), Qt::LeftButton);
        // Without this check the test could go on although the editor never appeared and its steps
        // never ran.
        EXPECT_TRUE(edited);
        EXPECT_TRUE(shown->PictureSaved());
        // Save As pointed the picture at the new file.
        EXPECT_EQ(object.Path, copy);
        EXPECT_EQ(object.Rotate, 20);
        QTest::mouseClick(shown->CancelButton(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(fs::exists(copy));
    // Cancel restores the path as well, so the object points at the first file again while the
    // copy stays on disk.
    EXPECT_EQ(object.Path, original);
    EXPECT_EQ(object.Rotate, 0);
}

}  // namespace
}  // namespace pagemoor
