// The File menu's commands in the window: New through the wizard or blank, Open, Page Setup,
// with the real wizard and progress dialogs driven as a user would.

#include "document/album_file.h"
#include "editor/editor_commands.h"
#include "editor/new_album_dlg.h"
#include "editor_window.h"
#include "letter_paper.h"
#include "support/files.h"
#include "support/modal.h"
#include "support/pdf_pages.h"

#include <QLineEdit>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollBar>

#include <optional>
#include <string>
#include <vector>

namespace pagemoor::editor {
namespace {

namespace fs = std::filesystem;

class FileCommandsTest : public test::EditorWindowTest {
protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        Window().SetProgressDelay(0);
        Window().SetPageSetupAsker([this](QWidget*, const CPaperInfo& paper) {
            asked_.push_back(paper);
            return paperAnswer_;
        });
    }

    // A key pressed with Ctrl, where keys go: to the control with the focus.
    void Key(Qt::Key key) {
        QWidget* focused = Window().focusWidget() != nullptr ? Window().focusWidget() : &Window();
        QTest::keyClick(focused, key, Qt::ControlModifier);
    }

    // A folder of `count` small photos, IMG_1.png and on.
    std::string PhotoFolder(const std::string& name, int count) {
        fs::create_directories(folder_ / name);
        for (int i = 1; i <= count; ++i) {
            WritePicture(name + "/IMG_" + std::to_string(i) + ".png", 40 + i, 30);
        }
        return (folder_ / name).string();
    }

    // Answers the wizard, once it shows, as a user would: the folder typed in (or "Blank
    // album"), a layout button clicked, then OK or Cancel.
    void AnswerWizard(std::optional<std::string> folder, int layout, bool ok = true) {
        pagemoor::test::WhenShown<CNewAlbumDlg>([=](CNewAlbumDlg* wizard) {
            if (folder) {
                QTest::keyClicks(wizard->FolderEdit(), QString::fromStdString(*folder));
                QTest::mouseClick(wizard->LayoutButton(layout), Qt::LeftButton);
            } else {
                QTest::mouseClick(wizard->BlankBox(), Qt::LeftButton);
            }
            if (ok) {
                wizard->accept();
            } else {
                wizard->reject();
            }
        });
    }

    std::vector<CPaperInfo> asked_;
    std::optional<CPaperInfo> paperAnswer_;
};

// A folder of five photos laid out four to a page: the title page, a catalog page and two photo
// pages, the title shown, modified, with no file.
TEST_F(FileCommandsTest, NewFromAFolderThroughTheWizardBuildsTheAlbum) {
    const std::string photos = PhotoFolder("photos", 5);
    AnswerWizard(photos, 3);
    Key(Qt::Key_N);
    const CAlbum& album = Session().Album();
    ASSERT_EQ(album.PageCount(), 4);
    EXPECT_EQ(album.PageAt(0)->ObjectAt(0)->text()->Text, "My Photo Album");
    EXPECT_EQ(album.PageAt(2)->ObjectCount(), 8);  // four photos, each with its caption
    EXPECT_EQ(album.PageAt(3)->ObjectCount(), 2);
    EXPECT_EQ(album.PageAt(3)->ObjectAt(1)->text()->Text, "IMG_5.png");
    EXPECT_EQ(Session().CurrentPage(), 0);
    EXPECT_TRUE(Session().Modified());
    EXPECT_TRUE(Session().AlbumPath().empty());
    EXPECT_EQ(Pages().count(), 4);
}

// Cancel in the progress dialog leaves a blank album of the chosen paper, with nothing to save.
TEST_F(FileCommandsTest, CancellingTheProgressLeavesABlankAlbum) {
    const std::string photos = PhotoFolder("many", 30);
    int shown = 0;
    pagemoor::test::WhenShown<QProgressDialog>([&](QProgressDialog* progress) {
        ++shown;
        progress->cancel();
    });
    AnswerWizard(photos, 0);
    Window().RunCommand(kCmdNew);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Session().Album().PageCount(), 1);
    EXPECT_EQ(Session().Album().PageAt(0)->ObjectCount(), 0);
    EXPECT_FALSE(Session().Modified());
}

// "Blank album" with Letter chosen under "Paper" gives one empty Letter page, not modified; the
// wizard's Cancel changes nothing.
TEST_F(FileCommandsTest, NewBlankTakesThePaperAndCancelKeepsTheAlbum) {
    ASSERT_TRUE(Session().NewPage());
    const fs::path file = folder_ / "two.abm";
    ASSERT_TRUE(Session().SaveAs(file).ok());
    AnswerWizard(std::nullopt, 0, false);
    Window().RunCommand(kCmdNew);
    EXPECT_EQ(Session().Album().PageCount(), 2);
    EXPECT_EQ(Session().AlbumPath(), file.string());

    paperAnswer_ = test::LetterPaper();
    pagemoor::test::WhenShown<CNewAlbumDlg>([](CNewAlbumDlg* wizard) {
        QTest::mouseClick(wizard->BlankBox(), Qt::LeftButton);
        QTest::mouseClick(wizard->PaperButton(), Qt::LeftButton);
        wizard->accept();
    });
    Window().RunCommand(kCmdNew);
    EXPECT_EQ(Session().Album().PageCount(), 1);
    EXPECT_EQ(Session().Album().paper.Size, test::LetterPaper().Size);
    EXPECT_EQ(Session().Album().paper.Margin.left, test::LetterPaper().Margin.left);
    EXPECT_FALSE(Session().Modified());
    EXPECT_TRUE(Session().AlbumPath().empty());
}

// A changed album is offered for saving before New replaces it; Cancel there keeps it and shows
// no wizard.
TEST_F(FileCommandsTest, NewAsksToSaveAChangedAlbumFirst) {
    ASSERT_TRUE(Session().NewPage());
    prompter_.Reply(Answer::Cancel);
    Window().RunCommand(kCmdNew);
    ASSERT_EQ(prompter_.questions().size(), 1u);
    EXPECT_EQ(prompter_.questions()[0].text, QStringLiteral("Do you want to save file?"));
    EXPECT_EQ(Session().Album().PageCount(), 2);

    prompter_.Reply(Answer::No);
    AnswerWizard(std::nullopt, 0);
    Window().RunCommand(kCmdNew);
    EXPECT_EQ(Session().Album().PageCount(), 1);
}

// Photos that are not pictures are left out of the new album and named in one message.
TEST_F(FileCommandsTest, NewNamesThePhotosItLeftOut) {
    const std::string photos = PhotoFolder("photos", 2);
    pagemoor::test::WriteBytes(folder_ / "photos" / "IMG_3.jpg", "not a photo");
    prompter_.Reply(Answer::Ok);
    AnswerWizard(photos, 0);
    Window().RunCommand(kCmdNew);
    EXPECT_EQ(Session().Album().PageCount(), 4);  // title, catalog, two photos
    ASSERT_EQ(prompter_.questions().size(), 1u);
    EXPECT_TRUE(prompter_.questions()[0].text.contains(QStringLiteral("IMG_3.jpg")))
        << prompter_.questions()[0].text.toStdString();
}

// Open replaces the album with the file's, first page shown, not modified; a file that is not
// an album is named in a message and the current album stays.
TEST_F(FileCommandsTest, OpenReadsTheAlbumOrSaysWhyNot) {
    session::EditingSession other;
    ASSERT_TRUE(other.NewPage());
    ASSERT_TRUE(other.NewPage());
    const fs::path three = folder_ / "three.abm";
    ASSERT_TRUE(other.SaveAs(three).ok());
    const fs::path junk = folder_ / "junk.abm";
    pagemoor::test::WriteBytes(junk, "\x89PNG\r\n\x1a\n not an album");

    prompter_.ReplyOpen(QString::fromStdString(junk.string())).Reply(Answer::Ok);
    Key(Qt::Key_O);
    EXPECT_EQ(Session().Album().PageCount(), 1);
    ASSERT_EQ(prompter_.questions().size(), 2u);
    EXPECT_EQ(prompter_.questions()[0].file.defaultExtension, QStringLiteral("abm"));
    EXPECT_TRUE(prompter_.questions()[1].text.contains(QStringLiteral("junk.abm")))
        << prompter_.questions()[1].text.toStdString();

    prompter_.ReplyOpen(QString::fromStdString(three.string()));
    Window().RunCommand(kCmdOpen);
    EXPECT_EQ(Session().Album().PageCount(), 3);
    EXPECT_EQ(Session().CurrentPage(), 0);
    EXPECT_FALSE(Session().Modified());
    EXPECT_EQ(Session().AlbumPath(), three.string());
    EXPECT_EQ(prompter_.questions().size(), 3u);  // no message
}

// An album whose photos are gone still opens; one message names the missing files, ten at most.
TEST_F(FileCommandsTest, OpenNamesTheMissingPicturesOnce) {
    session::EditingSession other;
    for (int i = 1; i <= 12; ++i) {
        CImageObject picture;
        picture.Path = (folder_ / ("gone_" + std::to_string(i) + ".png")).string();
        picture.Size = {10, 10};
        picture.Origin = {i * 10, 0};
        ASSERT_TRUE(other.AddPicture(picture));
    }
    // The first of them again, on a page of its own.
    ASSERT_TRUE(other.NewPage());
    CImageObject again;
    again.Path = (folder_ / "gone_1.png").string();
    again.Size = {10, 10};
    ASSERT_TRUE(other.AddPicture(again));
    const fs::path file = folder_ / "lost.abm";
    ASSERT_TRUE(other.SaveAs(file).ok());

    prompter_.Reply(Answer::Ok);
    ASSERT_TRUE(Window().OpenAtStart(QString::fromStdString(file.string())));
    EXPECT_EQ(Session().CurrentPageObject()->ObjectCount(), 12);
    ASSERT_EQ(prompter_.questions().size(), 1u);
    const QString text = prompter_.questions()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("gone_1.png"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("gone_10.png"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("gone_11.png"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("and 2 more"))) << text.toStdString();
    // Shown on the next page, the picture is not named again.
    ASSERT_TRUE(Session().SetCurrentPage(1));
    EXPECT_EQ(prompter_.questions().size(), 1u);
}

// Page Setup offers the album's paper and takes the answer as a change to undo; a cancelled
// setup changes nothing.
TEST_F(FileCommandsTest, PageSetupSetsThePaperUndoably) {
    Window().RunCommand(kCmdPageSetup);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].Size.cx, 21000);
    EXPECT_FALSE(Session().Modified());

    paperAnswer_ = test::LetterPaper();
    const int width = Window().HorizontalScroll()->maximum();
    Window().RunCommand(kCmdPageSetup);
    EXPECT_EQ(Session().Album().paper.Size, test::LetterPaper().Size);
    EXPECT_TRUE(Session().Modified());
    EXPECT_NE(Window().HorizontalScroll()->maximum(), width);  // the canvas follows
    Window().RunCommand(kCmdUndo);
    EXPECT_EQ(Session().Album().paper.Size.cx, 21000);
    EXPECT_FALSE(Session().Modified());
}

// Print sends the pages the user chose to the printer chosen in the print dialog, here a PDF
// file; a job that cannot be done is named in a message.
TEST_F(FileCommandsTest, PrintPrintsTheChosenPagesOrSaysWhyNot) {
    ASSERT_TRUE(Session().NewPage());
    ASSERT_TRUE(Session().NewPage());
    const fs::path pdf = folder_ / "album.pdf";
    std::optional<fs::path> output = pdf;
    Window().SetPrintDialogRunner([&](QPrinter& printer) {
        EXPECT_EQ(printer.fromPage(), 1);
        EXPECT_EQ(printer.toPage(), 3);
        EXPECT_EQ(printer.docName(), QStringLiteral("Pagemoor"));
        printer.setOutputFileName(QString::fromStdString(output->string()));
        printer.setFromTo(2, 3);
        return true;
    });
    Key(Qt::Key_P);
    EXPECT_EQ(pagemoor::test::PdfInfo(pdf, "Pages"), "2");
    EXPECT_TRUE(prompter_.questions().empty());

    output = folder_ / "missing" / "album.pdf";
    prompter_.Reply(Answer::Ok);
    Window().RunCommand(kCmdPrint);
    EXPECT_FALSE(fs::exists(*output));
    ASSERT_EQ(prompter_.questions().size(), 1u);
    EXPECT_TRUE(
        prompter_.questions()[0].text.startsWith(QStringLiteral("The album could not be printed")))
        << prompter_.questions()[0].text.toStdString();
}

}  // namespace
}  // namespace pagemoor::editor
