// The Property menu's commands and the export commands, run from the window: each opens its
// real dialog, which the test answers as a user does, and what the dialog confirmed is one change
// of the album that Undo takes back.

#include "dialogs/album_page_prop_dlg.h"
#include "dialogs/export_dlgs.h"
#include "dialogs/image_prop_dlg.h"
#include "dialogs/text_prop_dlg.h"
#include "editor/editor_commands.h"
#include "editor_window.h"
#include "imageeditor/image_editor_dlg.h"
#include "imageeditor/image_editor_menus.h"
#include "imageeditor/img_scroll_view.h"
#include "imaging/ximage.h"
#include "support/modal.h"
#include "support/typing.h"
#include "uikit/clamped_spin_box.h"
#include "uikit/skin_button.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

#include <optional>
#include <string>
#include <vector>

namespace pagemoor::editor {
namespace {

namespace fs = std::filesystem;
using pagemoor::test::WhenShown;

constexpr int kPropertyMenuButton = 142;

class PropertyCommandsTest : public test::EditorWindowTest {
protected:
    const CAlbumPage& PageAt(int index) { return *Session().Album().PageAt(index); }
    std::vector<std::string> Backgrounds() {
        std::vector<std::string> paths;
        for (int i = 0; i < Session().Album().PageCount(); ++i) {
            paths.push_back(PageAt(i).BgImg);
        }
        return paths;
    }
    // Answers the background dialog of type `Dialog` with the text typed into its field, or
    // cancels it when there is none.
    template <typename Dialog>
    void AnswerBackground(std::optional<QString> typed) {
        WhenShown<Dialog>([typed](Dialog* dialog) {
            if (!typed) {
                QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
                return;
            }
            dialog->PathEdit()->selectAll();
            if (typed->isEmpty()) {
                QTest::keyClick(dialog->PathEdit(), Qt::Key_Delete);
            } else {
                QTest::keyClicks(dialog->PathEdit(), *typed);
            }
            QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        });
    }
    // An album of three pages, the second with a background of its own, as written on disk
    // (so not modified).
    void ThreePages() {
        Session().NewBlankAlbum();
        ASSERT_TRUE(Session().NewPage());
        ASSERT_TRUE(Session().NewPage());
        WritePicture("own.png", 40, 30);
        ASSERT_TRUE(Session().SetPageBackground(1, "own.png"));
        ASSERT_TRUE(Session().SaveAs(folder_ / "three.abm").ok());
        ASSERT_FALSE(Session().Modified());
    }
    // Runs the command and closes whatever modal dialog it opens; true when one opened.
    bool OpensADialog(int command) {
        bool opened = false;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = true;
                modal->close();
            }
        });
        watch.start();
        Window().RunCommand(command);
        QCoreApplication::processEvents();
        return opened;
    }
    // A picture object showing a flat colour, selected on the current page of an album written
    // to disk.
    std::string SelectedPicture(QRgb colour) {
        QImage flat(80, 60, QImage::Format_RGB32);
        flat.fill(colour);
        const std::string path = (folder_ / "flat.png").string();
        EXPECT_TRUE(flat.save(QString::fromStdString(path)));
        Session().NewBlankAlbum();
        CImageObject picture;
        picture.Path = path;
        picture.Origin = {20, 20};
        picture.Size = {80, 60};
        EXPECT_TRUE(Session().AddPicture(picture));
        EXPECT_TRUE(Session().Select(0));
        EXPECT_TRUE(Session().SaveAs(folder_ / "picture.abm").ok());
        Canvas().SetZoom(1.0f);
        return path;
    }
};

// The album's background goes onto every page, also those with one of their own; an emptied
// field clears them all; Cancel changes nothing and leaves the album unmodified. Each OK is one
// change that Undo takes back whole.
TEST_F(PropertyCommandsTest, AlbumBackgroundGoesOntoEveryPage) {
    const struct {
        std::optional<QString> typed;
        std::vector<std::string> after;
        bool modified;
    } cases[] = {
        {QStringLiteral("sky.png"), {"sky.png", "sky.png", "sky.png"}, true},
        {QString(), {"", "", ""}, true},
        {std::nullopt, {"", "own.png", ""}, false},
    };
    for (const auto& c : cases) {
        ThreePages();
        WritePicture("sky.png", 40, 30);
        AnswerBackground<CAlbumPropDlg>(c.typed);
        Window().RunCommand(kCmdAlbumProperties);
        EXPECT_EQ(Backgrounds(), c.after) << c.typed.value_or("(cancelled)").toStdString();
        EXPECT_EQ(Session().Modified(), c.modified);
        if (c.modified) {
            EXPECT_EQ(Session().Album().bgimg, c.after[0]);
            ASSERT_TRUE(Session().Undo());
            EXPECT_EQ(Backgrounds(), (std::vector<std::string>{"", "own.png", ""}));
            EXPECT_FALSE(Session().Modified());
        }
    }
}

// The page dialog shows and edits the background of the current page only.
TEST_F(PropertyCommandsTest, PageBackgroundIsTheCurrentPagesOnly) {
    ThreePages();
    ASSERT_TRUE(Session().SetCurrentPage(1));
    WritePicture("beach.png", 40, 30);
    QString shown;
    WhenShown<CPagePropDlg>([&](CPagePropDlg* dialog) {
        shown = dialog->PathEdit()->text();
        dialog->PathEdit()->selectAll();
        QTest::keyClicks(dialog->PathEdit(), QStringLiteral("beach.png"));
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    });
    Window().RunCommand(kCmdPageProperties);
    EXPECT_EQ(shown, QStringLiteral("own.png"));
    EXPECT_EQ(Backgrounds(), (std::vector<std::string>{"", "beach.png", ""}));
    EXPECT_TRUE(Session().Modified());
}

// Current Object opens the dialog of the selected object's kind; its OK is one change. Without a
// selection the command does nothing, and its menu item stays enabled.
TEST_F(PropertyCommandsTest, CurrentObjectOpensTheDialogOfItsKind) {
    SelectedPicture(qRgb(200, 0, 0));
    WhenShown<CImagePropDlg>([](CImagePropDlg* dialog) {
        pagemoor::test::TypeInto(dialog->RotateEdit(), QStringLiteral("400"));
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    });
    Window().RunCommand(kCmdObjectProperties);
    EXPECT_EQ(Session().Selection()->picture()->Rotate, 40);
    EXPECT_TRUE(Session().Modified());
    ASSERT_TRUE(Session().Undo());
    EXPECT_EQ(Session().Selection()->picture()->Rotate, 0);

    CTextObject text;
    text.Origin = {200, 200};
    text.Size = {120, 30};
    text.ThreeD = true;
    ASSERT_TRUE(Session().AddText(text));
    ASSERT_TRUE(Session().Select(1));
    WhenShown<CTextPropDlg>([](CTextPropDlg* dialog) {
        QTest::mouseClick(dialog->EmbossBox(), Qt::LeftButton);
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    });
    Window().RunCommand(kCmdObjectProperties);
    EXPECT_TRUE(Session().Selection()->text()->Rilievo);
    EXPECT_FALSE(Session().Selection()->text()->ThreeD);
    // Cancel: the text box as it was, and nothing to take back for it.
    WhenShown<CTextPropDlg>([](CTextPropDlg* dialog) {
        QTest::mouseClick(dialog->WatermarkBox(), Qt::LeftButton);
        QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    });
    Window().RunCommand(kCmdObjectProperties);
    EXPECT_TRUE(Session().Selection()->text()->Rilievo);
    EXPECT_FALSE(Session().Selection()->text()->WaterMark);

    Session().Deselect();
    EXPECT_FALSE(OpensADialog(kCmdObjectProperties));
    EXPECT_TRUE(pagemoor::test::ChooseFromPopupMenu(Window().Button(kPropertyMenuButton),
                                                    kCmdObjectProperties));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Saving the picture from the image editor and then cancelling the picture dialog still counts
// as confirmed: the object keeps its values, but the page shows the saved picture and the album
// is marked modified.
TEST_F(PropertyCommandsTest, CancelAfterSavingThePictureRedrawsThePage) {
    SelectedPicture(qRgb(200, 0, 0));
    ASSERT_FALSE(Session().Modified());
    const QRgb before = Shot().pixel(60, 50);
    EXPECT_GT(qRed(before), 150);
    bool saved = false;
    WhenShown<CImagePropDlg>([&](CImagePropDlg* dialog) {
        WhenShown<CImageEditorDlg>([&](CImageEditorDlg* editor) {
            CxImage* image = editor->View()->Image();
            ASSERT_NE(image, nullptr);
            for (int y = 0; y < image->GetHeight(); ++y) {
                for (int x = 0; x < image->GetWidth(); ++x) {
                    image->SetPixelColor(x, y, RgbQuad{255, 0, 0, 0});
                }
            }
            prompter_.Reply(Answer::Yes);
            editor->RunCommand(kImgCmdSave);
            saved = editor->PictureSaved();
            editor->RunCommand(kImgCmdExit);
        });
        QTest::mouseClick(dialog->EditButton(), Qt::LeftButton);
        pagemoor::test::TypeInto(dialog->RotateEdit(), QStringLiteral("30"));
        QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    });
    Window().RunCommand(kCmdObjectProperties);
    ASSERT_TRUE(saved);
    EXPECT_EQ(Session().Selection()->picture()->Rotate, 0);
    EXPECT_TRUE(Session().Modified());
    const QRgb after = Shot().pixel(60, 50);
    EXPECT_GT(qBlue(after), 150) << std::hex << after;
    EXPECT_LT(qRed(after), 100) << std::hex << after;
}

// The web export from the window: its dialog, the site in the chosen folder, and the offer to
// open its index page, handed to the desktop.
TEST_F(PropertyCommandsTest, WebExportWritesTheSiteAndOffersItsIndex) {
    ThreePages();
    std::vector<QUrl> opened;
    Window().SetUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    const fs::path site = folder_ / "site";
    WhenShown<CExportWebDlg>([&](CExportWebDlg* dialog) {
        dialog->FolderEdit()->selectAll();
        QTest::keyClicks(dialog->FolderEdit(), QString::fromStdString(site.string()));
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    });
    prompter_.Reply(Answer::Yes);
    Window().RunCommand(kCmdExportWeb);
    for (const char* name : {"index.htm", "page0.htm", "page2.htm", "image/page2.jpg"}) {
        EXPECT_TRUE(fs::exists(site / name)) << name;
    }
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0],
              QUrl::fromLocalFile(QString::fromStdString((site / "index.htm").string())));
    EXPECT_TRUE(prompter_.done());
}

}  // namespace
}  // namespace pagemoor::editor
