#include "document/page_objects.h"
#include "imageeditor/image_editor_dlg.h"
#include "imageeditor/image_editor_menus.h"
#include "imageeditor/img_scroll_view.h"
#include "imaging/file_types.h"
#include "imaging/ximage.h"
#include "platform/prompter.h"
#include "support/files.h"
#include "support/modal.h"
#include "support/pictures.h"
#include "support/status.h"
#include "uikit/skin_button.h"

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace pagemoor {
namespace {

namespace fs = std::filesystem;

// Commands of the stand-in runner: Lighten raises the red of every pixel by one, so each state
// differs from the last; Rotate Left turns the picture; Negative and Mirror are the kit's;
// Rotate... stands for an operation whose dialog the user cancels.
constexpr int kLighten = 365;
constexpr int kRotateLeft = 381;
constexpr int kNegative = 351;
constexpr int kMirror = 344;
constexpr int kRotateDialog = 353;

// The red of the picture's top left pixel.
int RedAtTopLeft(const CxImage& image) {
    return image.GetPixelColor(0, image.GetHeight() - 1).red;
}

class ImageEditorTest : public test::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        Make(nullptr, nullptr);
    }

    void TearDown() override {
        EXPECT_TRUE(prompter_.problems().isEmpty())
            << prompter_.problems().join('\n').toStdString();
        EXPECT_TRUE(prompter_.done()) << "a scripted answer was not asked for";
        editor_.reset();
        TempFolderTest::TearDown();
    }

    void Make(CImageObject* object, const CxImage* image) {
        editor_ = std::make_unique<CImageEditorDlg>(object, image);
        editor_->SetPrompter(&prompter_);
        editor_->SetCommandRunner([this](int command, CxImage& picture, QWidget*, Prompter&,
                                         const std::function<void()>& beforeChange) {
            ran_.push_back(command);
            if (command == kRotateDialog) {
                return false;
            }
            beforeChange();
            switch (command) {
            case kLighten:
                (void)picture.ShiftRGB(1, 0, 0);
                break;
            case kRotateLeft:
                (void)picture.RotateLeft();
                break;
            case kNegative:
                (void)picture.Negative();
                break;
            case kMirror:
                (void)picture.Mirror();
                break;
            default:
                break;
            }
            return true;
        });
        editor_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor_.get()));
    }

    CImageEditorDlg& Editor() { return *editor_; }
    CImgScrollView& View() { return *editor_->View(); }
    const CxImage& Picture() { return *editor_->View()->Image(); }

    void Click(int id) {
        CSkinButton* button = editor_->Button(id);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Opens a menu button's menu and clicks the command's item.
    void ChooseFromMenu(int menuButton, int command) {
        ASSERT_NE(editor_->Button(menuButton), nullptr) << menuButton;
        EXPECT_TRUE(pagemoor::test::ChooseFromPopupMenu(editor_->Button(menuButton), command))
            << "no item " << command << " in menu " << menuButton;
    }

    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(editor_->focusWidget() != nullptr ? editor_->focusWidget() : editor_.get(),
                        static_cast<Qt::Key>(key), modifiers);
    }

    // A picture file whose top left pixel has the red `red`.
    fs::path PictureFile(const std::string& name, int width = 40, int height = 30, int red = 10) {
        // Rows count from the bottom: the top row is height - 1.
        CxImage image = test::MakePicture(width, height, 24, [red, height](int x, int y) {
            return test::Rgb(x == 0 && y == height - 1 ? red : (x * 5) % 256, (y * 7) % 256, 99);
        });
        const fs::path path = folder_ / name;
        EXPECT_OK(image.Save(path.string(), ImageFormat::Png));
        return path;
    }

    // File > Open through the tool button.
    void Open(const fs::path& path) {
        prompter_.ReplyOpen(QString::fromStdString(path.string()));
        Click(kImgCmdOpen);
    }

    // The questions asked so far, as text.
    QStringList Asked() const {
        QStringList texts;
        for (const ScriptedPrompter::Question& question : prompter_.questions()) {
            texts << question.text;
        }
        return texts;
    }

    ScriptedPrompter prompter_;
    std::vector<int> ran_;
    std::unique_ptr<CImageEditorDlg> editor_;
};

TEST_F(ImageEditorTest, OpensEmptyWithItsButtonsInTwoRows) {
    EXPECT_FALSE(View().HasImage());
    EXPECT_EQ(View().ScrollSize(), QSize(0, 0));
    EXPECT_EQ(Editor().size(), CImageEditorDlg::kSize);
    EXPECT_FALSE(Editor().OkButton()->isVisible());
    EXPECT_FALSE(Editor().CancelButton()->isVisible());

    const QRect file = Editor().Button(kImgFileButton)->geometry();
    EXPECT_EQ(file.topLeft(), QPoint(15, 40));
    EXPECT_EQ(Editor().Button(kImgEditButton)->geometry(), file.translated(file.width(), 0));
    EXPECT_EQ(Editor().Button(kImgFilterButton)->geometry(), file.translated(2 * file.width(), 0));
    int x = 15;
    for (const ImageToolButton& tool : ImageEditorTools()) {
        const QRect rect = Editor().Button(tool.command)->geometry();
        EXPECT_EQ(rect.topLeft(), QPoint(x, 41 + file.height())) << tool.command;
        EXPECT_FALSE(Editor().Button(tool.command)->ShownIcon().isNull()) << tool.command;
        x += rect.width();
    }
    // The view lies below the buttons and inside the window.
    EXPECT_GT(View().geometry().top(), 41 + file.height());
    EXPECT_TRUE(Editor().rect().contains(View().geometry()));
}

// The Edit and Filter menus hold the thirty operations (Crop among them) after Undo and Redo.
TEST_F(ImageEditorTest, TheMenusHoldEveryOperation) {
    std::set<int> operations;
    for (const ImageMenuButton& menu : ImageEditorMenus()) {
        const QMenu* shown = Editor().Button(menu.id)->PopupMenu();
        ASSERT_NE(shown, nullptr);
        int items = 0;
        for (const QAction* action : shown->actions()) {
            items += action->isSeparator() ? 0 : 1;
            if (menu.id != kImgFileButton && !action->isSeparator()) {
                operations.insert(action->data().toInt());
            }
        }
        EXPECT_EQ(items, static_cast<int>(std::count_if(
                             menu.items.begin(), menu.items.end(),
                             [](const ImageMenuEntry& entry) { return entry.command != 0; })));
    }
    operations.erase(kImgCmdUndo);
    operations.erase(kImgCmdRedo);
    EXPECT_EQ(operations.size(), 30u);
    EXPECT_TRUE(operations.count(kImgCmdCrop));
}

TEST_F(ImageEditorTest, OpenShowsThePictureUnscaledAndCentred) {
    Open(PictureFile("a.png", 40, 30));
    ASSERT_TRUE(View().HasImage());
    EXPECT_EQ(Editor().CurrentPath(), QString::fromStdString((folder_ / "a.png").string()));
    EXPECT_FALSE(Editor().Modified());
    EXPECT_EQ(View().ScrollSize(), QSize(40, 30));
    const QSize viewport = View().viewport()->size();
    EXPECT_EQ(View().ImageOrigin(),
              QPoint((viewport.width() - 40) / 2, (viewport.height() - 30) / 2));
    // The open dialog offers the picture types, all files first.
    ASSERT_EQ(prompter_.questions().size(), 1u);
    const FileQuestion& question = prompter_.questions()[0].file;
    EXPECT_EQ(question.filter.entries().front().description, QStringLiteral("All Files (*.*)"));
    EXPECT_EQ(question.filter.entries().size(),
              FileFilter::Parse(QString::fromLatin1(kPictureOpenFilter)).entries().size());
    EXPECT_EQ(question.filter.entries().back().description, QStringLiteral("WebP Files (*.webp)"));

    // Drawn: the hatch around, the picture's own pixels in the middle.
    const QImage shown = View().viewport()->grab().toImage();
    const QPoint origin = View().ImageOrigin();
    EXPECT_EQ(QColor(shown.pixel(origin + QPoint(0, 0))), QColor(10, (29 * 7) % 256, 99));
    EXPECT_EQ(QColor(shown.pixel(origin + QPoint(3, 29))), QColor(15, 0, 99));
    const QColor around(shown.pixel(origin + QPoint(-1, -1)));
    EXPECT_TRUE(around == QColor(Qt::white) || around == QColor(191, 191, 191))
        << around.name().toStdString();
}

// Nine operations, then Undo nine times: the eighth gives back the state after the first
// operation and the ninth does nothing; Redo climbs back to the last.
TEST_F(ImageEditorTest, UndoGoesBackEightOperations) {
    Open(PictureFile("a.png"));
    ChooseFromMenu(kImgFilterButton, kLighten);
    for (int operation = 2; operation <= 9; ++operation) {
        Editor().RunCommand(kLighten);
    }
    EXPECT_EQ(RedAtTopLeft(Picture()), 19);
    EXPECT_EQ(View().History().Position(), 8);
    for (int undo = 1; undo <= 9; ++undo) {
        undo % 2 == 0 ? Key(Qt::Key_Z) : Click(kImgCmdUndo);
    }
    EXPECT_EQ(RedAtTopLeft(Picture()), 11);
    // Undo does not make the picture unchanged.
    EXPECT_TRUE(Editor().Modified());
    for (int redo = 1; redo <= 9; ++redo) {
        redo % 2 == 0 ? Key(Qt::Key_Y) : ChooseFromMenu(kImgEditButton, kImgCmdRedo);
    }
    EXPECT_EQ(RedAtTopLeft(Picture()), 19);
}

TEST_F(ImageEditorTest, ANewOperationAfterUndoLeavesNothingToRedo) {
    Open(PictureFile("a.png"));
    Editor().RunCommand(kLighten);
    Editor().RunCommand(kLighten);
    Editor().RunCommand(kLighten);
    Click(kImgCmdUndo);
    Click(kImgCmdUndo);
    EXPECT_EQ(RedAtTopLeft(Picture()), 11);
    Editor().RunCommand(kNegative);
    Click(kImgCmdRedo);
    EXPECT_EQ(RedAtTopLeft(Picture()), 255 - 11);
    Click(kImgCmdUndo);
    EXPECT_EQ(RedAtTopLeft(Picture()), 11);
}

TEST_F(ImageEditorTest, OpeningAnotherFileForgetsTheHistory) {
    Open(PictureFile("a.png"));
    Editor().RunCommand(kLighten);
    prompter_.Reply(Answer::No);
    Open(PictureFile("b.png", 20, 10, 77));
    Click(kImgCmdUndo);
    EXPECT_EQ(Picture().GetWidth(), 20);
    EXPECT_EQ(RedAtTopLeft(Picture()), 77);
    EXPECT_FALSE(Editor().Modified());
}

// An operation records its undo step, shows the new picture and marks it changed; one whose
// dialog was cancelled changes nothing of that.
TEST_F(ImageEditorTest, OperationsGoThroughTheRunner) {
    Open(PictureFile("a.png", 40, 30));
    ChooseFromMenu(kImgEditButton, kRotateDialog);
    EXPECT_EQ(ran_, std::vector<int>{kRotateDialog});
    EXPECT_EQ(View().History().Position(), 0);
    EXPECT_FALSE(Editor().Modified());

    ChooseFromMenu(kImgEditButton, kRotateLeft);
    EXPECT_EQ(View().History().Position(), 1);
    EXPECT_TRUE(Editor().Modified());
    EXPECT_EQ(View().ScrollSize(), QSize(30, 40));
    ChooseFromMenu(kImgEditButton, kMirror);
    EXPECT_EQ(View().History().Position(), 2);
}

// With no picture every command does nothing: no runner, no question, no undo step.
TEST_F(ImageEditorTest, CommandsDoNothingWithoutAPicture) {
    std::vector<int> commands = {kImgCmdSave, kImgCmdSaveAs, kImgCmdUndo, kImgCmdRedo};
    for (const ImageMenuButton& menu : ImageEditorMenus()) {
        if (menu.id == kImgFileButton) {
            continue;
        }
        for (const ImageMenuEntry& entry : menu.items) {
            if (entry.command != 0) {
                commands.push_back(entry.command);
            }
        }
    }
    for (const int command : commands) {
        Editor().RunCommand(command);
    }
    Key(Qt::Key_S);
    Key(Qt::Key_Z);
    EXPECT_TRUE(ran_.empty());
    EXPECT_TRUE(prompter_.questions().empty());
    EXPECT_EQ(View().State(), CImgScrollView::MouseState::None);
    EXPECT_FALSE(View().PointerHeld());
    EXPECT_FALSE(Editor().Modified());
    EXPECT_TRUE(Editor().isVisible());
}

// Crop in the view: the rubber band's corners, through the scroll position and the zoom, give
// the picture's columns and rows (counted from the top).
struct CropCase {
    const char* name;
    QSize picture;
    double zoom;
    QPoint scroll;    // scroll bar positions after zooming
    QPoint from, to;  // the drag, relative to the picture's drawn corner
    QRect kept;       // columns and rows kept, from the top
};

class CropTest : public ImageEditorTest, public testing::WithParamInterface<CropCase> {};

TEST_P(CropTest, CutsThePictureToTheRubberBand) {
    const CropCase& c = GetParam();
    Open(PictureFile("a.png", c.picture.width(), c.picture.height()));
    const CxImage before = Picture();
    View().SetZoom(c.zoom);
    View().horizontalScrollBar()->setValue(c.scroll.x());
    View().verticalScrollBar()->setValue(c.scroll.y());
    EXPECT_EQ(View().horizontalScrollBar()->value(), c.scroll.x());
    EXPECT_EQ(View().verticalScrollBar()->value(), c.scroll.y());

    ChooseFromMenu(kImgEditButton, kImgCmdCrop);
    EXPECT_EQ(View().State(), CImgScrollView::MouseState::Crop);
    EXPECT_TRUE(View().PointerHeld());
    EXPECT_EQ(View().History().Position(), 1);
    QWidget* viewport = View().viewport();
    const QPoint origin = View().ImageOrigin();
    QTest::mousePress(viewport, Qt::LeftButton, {}, origin + c.from);
    QTest::mouseMove(viewport, origin + (c.from + c.to) / 2);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, origin + c.to);

    ASSERT_EQ(Picture().GetWidth(), c.kept.width());
    ASSERT_EQ(Picture().GetHeight(), c.kept.height());
    CxImage expected = before;
    ASSERT_OK(expected.Crop(c.kept.left(), c.kept.top(), c.kept.left() + c.kept.width(),
                            c.kept.top() + c.kept.height()));
    EXPECT_TRUE(test::SamePixels(Picture(), expected));
    EXPECT_TRUE(Editor().Modified());
    EXPECT_EQ(View().State(), CImgScrollView::MouseState::None);
    EXPECT_FALSE(View().PointerHeld());

    Click(kImgCmdUndo);
    EXPECT_TRUE(test::SamePixels(Picture(), before));
}

INSTANTIATE_TEST_SUITE_P(
    Views, CropTest,
    testing::Values(
        // Twice the size, still smaller than the view: centred.
        CropCase{"Zoomed", {120, 80}, 2.0, {0, 0}, {20, 10}, {120, 60}, QRect(10, 5, 50, 25)},
        // Larger than the view and scrolled: the scroll position counts.
        CropCase{
            "Scrolled", {900, 700}, 1.0, {100, 50}, {110, 70}, {160, 90}, QRect(110, 70, 50, 20)},
        // Zoomed in and scrolled, dragged up and to the left.
        CropCase{"ZoomedAndScrolled",
                 {400, 300},
                 4.0,
                 {200, 120},
                 {400, 200},
                 {240, 160},
                 QRect(60, 40, 40, 10)},
        // Half the size: one view pixel covers two picture pixels.
        CropCase{"Shrunk", {300, 200}, 0.5, {0, 0}, {0, 0}, {50, 25}, QRect(0, 0, 100, 50)}),
    [](const testing::TestParamInfo<CropCase>& p) { return std::string(p.param.name); });

// A click without a drag cuts nothing but leaves the state before Crop as a step.
TEST_F(ImageEditorTest, CropWithoutADragChangesNothingButLeavesAStep) {
    Open(PictureFile("a.png", 40, 30));
    const CxImage before = Picture();
    for (int time = 1; time <= 2; ++time) {
        ChooseFromMenu(kImgEditButton, kImgCmdCrop);
        QTest::mouseClick(View().viewport(), Qt::LeftButton, {},
                          View().ImageOrigin() + QPoint(5, 5));
        EXPECT_EQ(View().State(), CImgScrollView::MouseState::None);
        EXPECT_FALSE(View().PointerHeld());
    }
    EXPECT_TRUE(test::SamePixels(Picture(), before));
    EXPECT_EQ(View().History().Position(), 2);
    EXPECT_FALSE(Editor().Modified());
}

// The right button gives the pointer back without cutting.
TEST_F(ImageEditorTest, TheRightButtonEndsCropMode) {
    Open(PictureFile("a.png", 40, 30));
    ChooseFromMenu(kImgEditButton, kImgCmdCrop);
    QTest::mouseClick(View().viewport(), Qt::RightButton, {}, QPoint(3, 3));
    EXPECT_EQ(View().State(), CImgScrollView::MouseState::None);
    EXPECT_FALSE(View().PointerHeld());
    EXPECT_EQ(Picture().GetWidth(), 40);
}

// Save As writes every type the kit writes, by the extension of the name; the picture comes
// back from the file as it was.
struct SaveCase {
    const char* extension;
    bool exact;  // lossless
};

class SaveAsTest : public ImageEditorTest, public testing::WithParamInterface<SaveCase> {};

TEST_P(SaveAsTest, WritesTheTypeOfTheExtension) {
    Open(PictureFile("a.png", 40, 30));
    Editor().RunCommand(kNegative);
    const CxImage edited = Picture();
    const fs::path saved = folder_ / (std::string("out.") + GetParam().extension);
    prompter_.ReplySave(QString::fromStdString(saved.string()));
    Click(kImgCmdSaveAs);

    EXPECT_FALSE(Editor().Modified());
    EXPECT_TRUE(Editor().PictureSaved());
    EXPECT_EQ(Editor().CurrentPath(), QString::fromStdString(saved.string()));
    const FileQuestion& question = prompter_.questions().back().file;
    EXPECT_EQ(question.defaultExtension, QStringLiteral("bmp"));
    EXPECT_EQ(question.filter.entries().front().description,
              QStringLiteral("Windows Bitmap(*.bmp)"));

    ImageFormat format = ImageFormat::Unknown;
    ASSERT_TRUE(FormatFromExtension(saved.string(), format));
    CxImage back;
    ASSERT_OK(back.Load(saved.string(), format));
    EXPECT_EQ(back.GetWidth(), 40);
    EXPECT_EQ(back.GetHeight(), 30);
    if (GetParam().exact) {
        EXPECT_TRUE(test::SamePixels(back, edited));
    } else {
        EXPECT_LE(test::MaxDifference(test::ToRgba(back), test::ToRgba(edited)), 48);
    }
}

INSTANTIATE_TEST_SUITE_P(Types, SaveAsTest,
                         testing::Values(SaveCase{"bmp", true}, SaveCase{"jpg", false},
                                         SaveCase{"tga", true}, SaveCase{"pcx", true},
                                         SaveCase{"png", true}, SaveCase{"tif", true},
                                         SaveCase{"tiff", true}),
                         [](const testing::TestParamInfo<SaveCase>& p) {
                             return std::string(p.param.extension);
                         });

// A name whose extension is of no type the kit writes is not written, and the user is told.
TEST_F(ImageEditorTest, SaveAsNamesAFileItCannotWrite) {
    Open(PictureFile("a.png"));
    Editor().RunCommand(kNegative);
    for (const char* name : {"out.wmf", "out.txt"}) {
        const fs::path target = folder_ / name;
        prompter_.ReplySave(QString::fromStdString(target.string())).Reply(Answer::Ok);
        Click(kImgCmdSaveAs);
        EXPECT_FALSE(fs::exists(target)) << name;
        EXPECT_TRUE(
            prompter_.questions().back().text.contains(QString::fromStdString(target.string())))
            << prompter_.questions().back().text.toStdString();
    }
    EXPECT_TRUE(Editor().Modified());
    EXPECT_FALSE(Editor().PictureSaved());
}

// Save over the opened file asks first, with the full path in quotes; No leads to Save As.
TEST_F(ImageEditorTest, SaveAsksBeforeOverwritingAndNoLeadsToSaveAs) {
    const fs::path original = PictureFile("a.png");
    Open(original);
    Editor().RunCommand(kNegative);
    prompter_.Reply(Answer::No).ReplySave(std::nullopt);
    Key(Qt::Key_S);
    const QStringList asked = Asked();
    ASSERT_EQ(prompter_.questions().size(), 3u);
    EXPECT_EQ(asked[1], QStringLiteral("File \"%1\" already exist. Do you want it to be overwrite?")
                            .arg(QString::fromStdString(original.string())));
    EXPECT_EQ(prompter_.questions()[2].kind, ScriptedPrompter::Kind::SaveFile);
    EXPECT_TRUE(Editor().Modified());

    prompter_.Reply(Answer::Yes);
    Click(kImgCmdSave);
    EXPECT_FALSE(Editor().Modified());
    CxImage back;
    ASSERT_OK(back.Load(original.string(), ImageFormat::Png));
    EXPECT_TRUE(test::SamePixels(back, Picture()));
}

// Save on a picture object's file writes it back; Save As points the object at the new file.
TEST_F(ImageEditorTest, APictureObjectFollowsSaveAs) {
    CImageObject object;
    object.Path = PictureFile("object.png", 12, 8).string();
    Make(&object, nullptr);
    ASSERT_TRUE(View().HasImage());
    EXPECT_EQ(View().ScrollSize(), QSize(12, 8));
    EXPECT_EQ(Editor().CurrentPath(), QString::fromStdString(object.Path));
    const std::string moved = (folder_ / "moved.bmp").string();
    prompter_.ReplySave(QString::fromStdString(moved));
    Click(kImgCmdSaveAs);
    EXPECT_EQ(object.Path, moved);
    EXPECT_TRUE(Editor().PictureSaved());
}

// A picture object whose file cannot be read is named once the window shows; nothing is edited.
TEST_F(ImageEditorTest, APictureObjectThatCannotBeReadIsNamed) {
    CImageObject object;
    object.Path = (folder_ / "gone.jpg").string();
    prompter_.Reply(Answer::Ok);
    Make(&object, nullptr);
    QTRY_COMPARE(prompter_.questions().size(), std::size_t{1});
    EXPECT_TRUE(Asked().front().contains(QString::fromStdString(object.Path)))
        << Asked().front().toStdString();
    EXPECT_FALSE(View().HasImage());
    Editor().RunCommand(kNegative);
    EXPECT_TRUE(ran_.empty());
}

// A given picture is edited as a copy, which has no file: Save asks for one.
TEST_F(ImageEditorTest, AGivenPictureIsEditedAsACopy) {
    const CxImage given = test::PatternPicture(16, 9, 24);
    Make(nullptr, &given);
    Editor().RunCommand(kNegative);
    EXPECT_TRUE(test::SamePixels(given, test::PatternPicture(16, 9, 24)));
    prompter_.ReplySave(std::nullopt);
    Click(kImgCmdSave);
    EXPECT_EQ(prompter_.questions().back().kind, ScriptedPrompter::Kind::SaveFile);
    EXPECT_TRUE(Editor().Modified());
}

// A damaged picture, or a file that is no picture, is named and the picture being edited stays.
TEST_F(ImageEditorTest, AFileThatCannotBeOpenedIsNamedAndThePictureStays) {
    Open(PictureFile("a.png", 40, 30));
    const fs::path broken = folder_ / "broken.jpg";
    test::WriteBytes(broken, std::string("\xFF\xD8\xFF\xE0 not really a photo", 24));
    const fs::path notes = folder_ / "notes.txt";
    test::WriteBytes(notes, "a list\n");
    for (const fs::path& file : {broken, notes}) {
        prompter_.ReplyOpen(QString::fromStdString(file.string())).Reply(Answer::Ok);
        Click(kImgCmdOpen);
        const QStringList asked = Asked();
        EXPECT_TRUE(asked.back().contains(QString::fromStdString(file.string())))
            << asked.back().toStdString();
        ASSERT_TRUE(View().HasImage());
        EXPECT_EQ(Picture().GetWidth(), 40);
        EXPECT_EQ(Editor().CurrentPath(), QString::fromStdString((folder_ / "a.png").string()));
    }
}

// Exit asks only after a change: No closes, Cancel stays, Yes stays when the save is cancelled.
TEST_F(ImageEditorTest, ExitAsksOnlyAfterAChange) {
    Open(PictureFile("a.png"));
    Editor().RunCommand(kLighten);
    Click(kImgCmdUndo);  // undoing is still a change to the file

    const QString question =
        QStringLiteral("The image has been modified. Do you want to save changes?");
    prompter_.Reply(Answer::Cancel);
    ChooseFromMenu(kImgFileButton, kImgCmdExit);
    EXPECT_TRUE(Editor().isVisible());
    EXPECT_EQ(Asked().back(), question);

    prompter_.Reply(Answer::Yes).Reply(Answer::No).ReplySave(std::nullopt);
    ChooseFromMenu(kImgFileButton, kImgCmdExit);
    EXPECT_TRUE(Editor().isVisible());

    prompter_.Reply(Answer::No);
    ChooseFromMenu(kImgFileButton, kImgCmdExit);
    EXPECT_FALSE(Editor().isVisible());
}

TEST_F(ImageEditorTest, ExitWithoutAChangeClosesAtOnce) {
    Open(PictureFile("a.png"));
    const std::size_t asked = prompter_.questions().size();
    ChooseFromMenu(kImgFileButton, kImgCmdExit);
    EXPECT_FALSE(Editor().isVisible());
    EXPECT_EQ(prompter_.questions().size(), asked);
}

// A save that fails when leaving keeps the window open with the changes.
TEST_F(ImageEditorTest, ExitStaysWhenTheSaveFails) {
    Open(PictureFile("a.png"));
    Editor().RunCommand(kLighten);
    const fs::path unwritable = folder_ / "no-such-folder" / "out.png";
    prompter_.Reply(Answer::Yes)
        .Reply(Answer::No)
        .ReplySave(QString::fromStdString(unwritable.string()))
        .Reply(Answer::Ok);
    Editor().RunCommand(kImgCmdExit);
    EXPECT_TRUE(Editor().isVisible());
    EXPECT_TRUE(Editor().Modified());
    EXPECT_FALSE(fs::exists(unwritable));
}

TEST_F(ImageEditorTest, EnterAndEscapeLeaveItOpen) {
    Open(PictureFile("a.png"));
    Editor().RunCommand(kLighten);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(&Editor(), key);
        EXPECT_TRUE(Editor().isVisible()) << key;
    }
}

// Ctrl+O asks about a changed picture first; Cancel keeps everything.
TEST_F(ImageEditorTest, OpenAsksAboutAChangedPicture) {
    Open(PictureFile("a.png"));
    Editor().RunCommand(kLighten);
    prompter_.Reply(Answer::Cancel);
    Key(Qt::Key_O);
    EXPECT_EQ(Asked().back(),
              QStringLiteral("The image has been modified. Do you want to save changes?"));
    EXPECT_TRUE(Editor().Modified());
    EXPECT_EQ(RedAtTopLeft(Picture()), 11);
}

// Ctrl and the wheel zoom by steps of two, within the limits.
TEST_F(ImageEditorTest, CtrlAndTheWheelZoom) {
    Open(PictureFile("a.png", 40, 30));
    const auto wheel = [this](int delta) {
        QWheelEvent event(QPointF(10, 10), View().viewport()->mapToGlobal(QPointF(10, 10)),
                          QPoint(), QPoint(0, delta), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(View().viewport(), &event);
    };
    wheel(120);
    EXPECT_EQ(View().Zoom(), 2.0);
    EXPECT_EQ(View().ScrollSize(), QSize(80, 60));
    wheel(-360);
    EXPECT_EQ(View().Zoom(), 0.25);
    for (int i = 0; i < 10; ++i) {
        wheel(120);
    }
    EXPECT_EQ(View().Zoom(), CImgScrollView::kMaxZoom);
}

}  // namespace
}  // namespace pagemoor
