// The three export commands end to end: the dialog answered with keys and clicks, the export
// into a folder of the test's own, the progress dialog cancelled with a click, and every message
// and question through a scripted prompter.

#include "dialogs/export_commands.h"
#include "dialogs/export_dlgs.h"
#include "export/export_support.h"
#include "render/page_renderer.h"
#include "support/modal.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace pagemoor {
namespace {

namespace fs = std::filesystem;
using test::FilesUnder;

using Command = void (*)(const CAlbum&, QWidget*, const ExportEnvironment&);

struct CommandCase {
    const char* name;
    // The three commands share one signature, so a plain function pointer lets each test loop over
    // them.
    Command run;
    // The files a complete export of the two-page album writes, relative to the folder.
    std::vector<std::string> files;
    // What the offer opens, relative to the folder; empty: the folder.
    std::string opened;
};

// Each list is in alphabetical order because it is compared as a whole with what FilesUnder
// returns. Pages are numbered from 0, so two pages give default0 and default1. The viewer's
// "folivo" and "lang" files are the ones SetUp puts into the program folder.
const CommandCase kCommands[] = {
    {"photos", &ExportPhotosCommand, {"default0.bmp", "default1.bmp"}, ""},
    {"web",
     &ExportWebCommand,
     {"image/page0.jpg", "image/page1.jpg", "image/tn_page0.jpg", "image/tn_page1.jpg", "index.htm",
      "page0.htm", "page1.htm"},
     "index.htm"},
    {"viewer",
     &ExportAlbumCommand,
     {"folivo", "image/00000000.jpg", "image/00000001.jpg", "index.html", "lang/folivo.sch",
      "lang/folivo.tch"},
     ""},
};

// Answers the export dialog when it shows: the folder typed over the edit's text, then OK.
void AnswerDialog(const QString& folder) {
    // Must be called before the command, which blocks while its dialog is open. The folder is
    // captured by value since this function has returned by the time the dialog shows.
    test::WhenShown<CExportFolderDlg>([folder](CExportFolderDlg* shown) {
        QLineEdit* edit = shown->FolderEdit();
        edit->setFocus();
        // Selects the text already there, so the first key typed replaces it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, folder);
        QTest::mouseClick(shown->OkButton(), Qt::LeftButton);
    });
}

// While it lives, rejects every modal dialog that shows and counts them.
class DialogWatch {
public:
    DialogWatch() {
        // An interval of 0 fires each time the event loop runs, including the one inside a
        // dialog's exec(). An unexpected dialog is thus closed and counted, where it would
        // otherwise hang the test.
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // With no modal dialog open activeModalWidget() is null, and qobject_cast passes that
            // on as null.
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++shown_;
                dialog->reject();
            }
        });
        timer_.start();
    }
    int shown() const { return shown_; }

private:
    QTimer timer_;
    int shown_ = 0;
};

bool IsWholeJpeg(const fs::path& path, const CSize& size) {
    const std::string bytes = test::ReadBytes(path);
    // The length is checked first: with fewer than two bytes, size() - 2 would wrap around to a
    // huge position. A JPEG starts with FF D8 and ends with FF D9, so a file cut short fails on
    // its last two bytes.
    if (bytes.size() < 4 || bytes.compare(0, 2, "\xFF\xD8") != 0 ||
        bytes.compare(bytes.size() - 2, 2, "\xFF\xD9") != 0) {
        return false;
    }
    CxImage picture;
    // The size is looked at only after a successful load. Decoding the picture finds damage that
    // the two markers alone would miss.
    return picture.Load(path.string(), ImageFormat::Jpg).ok() && picture.GetWidth() == size.cx &&
           picture.GetHeight() == size.cy;
}

class ExportCommandTest : public test::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        // The program folder holds the viewer and its language files, as an installed one does.
        fs::create_directories(folder_ / "program" / "lang");
        // Only the names of these files are checked, so a few bytes of content are enough.
        test::WriteBytes(folder_ / "program" / "folivo", "viewer");
        test::WriteBytes(folder_ / "program" / "lang" / "folivo.sch", "[String]\r\n");
        test::WriteBytes(folder_ / "program" / "lang" / "folivo.tch", "[String]\r\n");
        fs::create_directories(folder_ / "photos");
        // The commands get this window as parent, and the cancel test finds the progress dialog
        // among its children.
        window_.resize(400, 300);
        window_.show();
        env_.prompter = &prompter_;
        // Records the address and starts no browser or file manager; returning true reports that
        // the opening worked.
        env_.openUrl = [this](const QUrl& url) {
            opened_.push_back(url);
            return true;
        };
        // The progress dialog stays hidden unless a test wants it.
        env_.progressDelay = 3'600'000;
        env_.programFolder = (folder_ / "program").string();
    }

    // SetUp doesn't create this folder, so its existence after a command shows that the export got
    // as far as writing.
    QString Out() const { return QString::fromStdString((folder_ / "out").string()); }

    // The messages shown, without the questions of the dialogs.
    std::vector<ScriptedPrompter::Question> Messages() const {
        std::vector<ScriptedPrompter::Question> messages;
        for (const ScriptedPrompter::Question& question : prompter_.questions()) {
            if (question.kind == ScriptedPrompter::Kind::Message) {
                messages.push_back(question);
            }
        }
        return messages;
    }

    QWidget window_;
    ScriptedPrompter prompter_;
    // Holds a pointer to a prompter and a function that captures the fixture. Tests that use a
    // prompter of their own point env_ at it anew in each round, since that prompter ends with the
    // round.
    ExportEnvironment env_;
    std::vector<QUrl> opened_;
};

TEST_F(ExportCommandTest, WritesTheAlbumAndOpensWhatItWroteWhenAsked) {
    for (const CommandCase& command : kCommands) {
        for (const Answer answer : {Answer::Yes, Answer::No}) {
            // Files left from the round before would otherwise count as written by this one.
            fs::remove_all(folder_ / "out");
            opened_.clear();
            // A new prompter for each round lets the check for exactly one question count this
            // round alone.
            ScriptedPrompter prompter;
            prompter.Reply(answer);
            env_.prompter = &prompter;
            const CAlbum album = test::ColouredAlbum(2, folder_ / "photos");
            AnswerDialog(Out());
            command.run(album, &window_, env_);

            std::vector<std::string> written = FilesUnder(folder_ / "out");
            // The browser viewer's button pictures, which the viewer export's own tests check.
            std::erase_if(written,
                          [](const std::string& name) { return name.starts_with("icons/"); });
            // The web export's navigation pictures come from beside the program, which has none.
            EXPECT_EQ(written, command.files) << command.name;
            // Stops the test when nothing was asked, because the question is read by index on the
            // next line.
            ASSERT_EQ(prompter.questions().size(), 1u) << command.name;
            const ScriptedPrompter::Question& offer = prompter.questions()[0];
            EXPECT_EQ(offer.buttons, MessageButtons::YesNo) << command.name;
            EXPECT_TRUE(offer.text.contains(Out())) << offer.text.toStdString();
            EXPECT_TRUE(prompter.problems().isEmpty()) << command.name;
            if (answer == Answer::Yes) {
                // The web export opens its index.htm; the other two have an empty name here and
                // open the folder itself.
                const fs::path target =
                    command.opened.empty() ? folder_ / "out" : folder_ / "out" / command.opened;
                ASSERT_EQ(opened_.size(), 1u) << command.name;
                // The expected address is built with fromLocalFile, so special characters in the
                // temporary path are treated alike on both sides.
                EXPECT_EQ(opened_[0].toString().toStdString(),
                          QUrl::fromLocalFile(QString::fromStdString(target.string()))
                              .toString()
                              .toStdString());
            } else {
                EXPECT_TRUE(opened_.empty()) << command.name;
            }
        }
    }
    // Nothing else was asked, and the wait cursor is gone.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ExportCommandTest, ThePhotoDialogsNameAndTypeNameTheFiles) {
    const CAlbum album = test::ColouredAlbum(3, folder_ / "photos");
    prompter_.Reply(Answer::No);
    test::WhenShown<CExportPhotosDlg>([this](CExportPhotosDlg* shown) {
        QTest::keyClick(shown->NameEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(shown->NameEdit(), "trip");
        // The folder is set directly here; typing into that field is already covered by
        // AnswerDialog.
        shown->FolderEdit()->setText(Out());
        shown->TypeList()->setFocus();
        QTest::keyClick(shown->TypeList(), Qt::Key_Down);  // the second row, "JPG JPEG"
        // Return pressed in the list accepts the dialog, so OK isn't clicked in this test.
        QTest::keyClick(shown->TypeList(), Qt::Key_Return);
    });
    ExportPhotosCommand(album, &window_, env_);
    // The table counts from 0, so index 1 is the second row, the one that Down selected.
    const std::string jpg = kExportTypes[1].extension;
    EXPECT_EQ(FilesUnder(folder_ / "out"),
              (std::vector<std::string>{"trip0." + jpg, "trip1." + jpg, "trip2." + jpg}));
    // The pictures are expected at the size the page has on the screen, taken from the album's own
    // paper.
    const CSize page = PagePixelSizeOnScreen(album.paper);
    EXPECT_TRUE(IsWholeJpeg(folder_ / "out" / ("trip2." + jpg), page));
}

TEST_F(ExportCommandTest, AFolderThatCannotBeCreatedIsNamedOnceAndNothingIsWritten) {
    for (const CommandCase& command : kCommands) {
        ScriptedPrompter prompter;
        prompter.Reply(Answer::Ok);
        env_.prompter = &prompter;
        const CAlbum album = test::ColouredAlbum(2, folder_ / "photos");
        // Two levels are missing here. The "out" folder of the other tests gets created because
        // its parent exists, but this one has no parent to be created in.
        const fs::path missing = folder_ / "missing" / "sub";
        AnswerDialog(QString::fromStdString(missing.string()));
        command.run(album, &window_, env_);

        // Checks the upper level, so a path created halfway would be noticed too.
        EXPECT_FALSE(fs::exists(folder_ / "missing")) << command.name;
        ASSERT_EQ(prompter.questions().size(), 1u) << command.name;
        const ScriptedPrompter::Question& message = prompter.questions()[0];
        // Just an OK button: nothing was written, so the single message is the warning and no
        // offer to open the folder follows.
        EXPECT_EQ(message.buttons, MessageButtons::Ok) << command.name;
        EXPECT_EQ(message.icon, MessageIcon::Warning) << command.name;
        EXPECT_TRUE(message.text.startsWith("Nothing was exported.")) << message.text.toStdString();
        EXPECT_TRUE(message.text.contains(QString::fromStdString(missing.string())))
            << message.text.toStdString();
        EXPECT_TRUE(opened_.empty());
    }
}

TEST_F(ExportCommandTest, FilesNotWrittenAndPicturesNotDrawnAreNamedInOneMessage) {
    CAlbum album = test::ColouredAlbum(3, folder_ / "photos");
    const std::string gone = (folder_ / "photos" / "gone.bmp").string();
    // PageAt counts from 0, so the missing picture goes onto the third page. That page's file must
    // still be written, only without the picture.
    album.PageAt(2)->Add(
        std::make_unique<CPageObject>(test::PictureObject(gone, 50, 50, {10, 10})));
    // A folder where the second page's file belongs keeps it from being written.
    fs::create_directories(folder_ / "out" / "default1.bmp");
    // Replies are given in order: OK to the warning, then No to the offer to open the folder.
    prompter_.Reply(Answer::Ok).Reply(Answer::No);
    AnswerDialog(Out());
    ExportPhotosCommand(album, &window_, env_);

    // The folder named default1.bmp isn't listed because FilesUnder gives files only. default2.bmp
    // being there shows that the export went on after the page it couldn't write.
    EXPECT_EQ(FilesUnder(folder_ / "out"),
              (std::vector<std::string>{"default0.bmp", "default2.bmp"}));
    const auto messages = Messages();
    // Two messages in all: the unwritten file and the undrawn picture share the first, the offer
    // is the second.
    ASSERT_EQ(messages.size(), 2u);
    const QString text = messages[0].text;
    EXPECT_EQ(messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(text.contains("These could not be written:")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString((folder_ / "out" / "default1.bmp").string())))
        << text.toStdString();
    EXPECT_TRUE(text.contains("These pictures could not be drawn")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString(gone))) << text.toStdString();
    // The export still completed, so the folder is offered.
    EXPECT_EQ(messages[1].buttons, MessageButtons::YesNo);
    EXPECT_TRUE(prompter_.problems().isEmpty());
}

TEST_F(ExportCommandTest, CancelAfterTheFirstPageLeavesThatPageWholeAndNothingElse) {
    const CAlbum album = test::ColouredAlbum(3, folder_ / "photos");
    // Shows the progress dialog at once, where the fixture's delay of 3,600,000 ms, an hour, keeps
    // it hidden.
    env_.progressDelay = 0;
    prompter_.Reply(Answer::Ok);
    AnswerDialog(Out());
    // The user clicks Cancel as soon as the progress dialog shows the first page done.
    bool waitCursorShown = false;
    QTimer click;
    // Looks for the progress dialog each time events are handled, so it can act between two pages
    // while ExportAlbumCommand is still running.
    click.setInterval(0);
    QObject::connect(&click, &QTimer::timeout, [&] {
        // The list is empty while the export dialog is still open, so the timer may be started
        // before the command.
        for (QProgressDialog* progress : window_.findChildren<QProgressDialog*>()) {
            if (progress->isVisible() && progress->value() >= 1) {
                // Stopped before the click, because handling the click may run events again and
                // the timer would then click a second time.
                click.stop();
                // The timer waits for 1 or more, but exactly 1 is expected: a higher value would
                // mean that a page was finished without events being handled in between.
                EXPECT_EQ(progress->value(), 1);
                EXPECT_EQ(progress->maximum(), 3);
                EXPECT_EQ(progress->windowModality(), Qt::WindowModal);
                // Noted while the export is running, since the cursor has been put back by the
                // time the command returns. The null test comes first because there may be no
                // override cursor to ask for its shape.
                waitCursorShown = QApplication::overrideCursor() != nullptr &&
                                  QApplication::overrideCursor()->shape() == Qt::WaitCursor;
                // Cancel is the only push button in a QProgressDialog, so the first one found is
                // the right one.
                QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
            }
        }
    });
    click.start();
    ExportAlbumCommand(album, &window_, env_);

    EXPECT_TRUE(waitCursorShown);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Only the first page, whole; no temporary file, no later page, no viewer.
    EXPECT_EQ(FilesUnder(folder_ / "out"), std::vector<std::string>{"image/00000000.jpg"});
    EXPECT_TRUE(IsWholeJpeg(folder_ / "out" / "image" / "00000000.jpg",
                            PagePixelSizeOnScreen(album.paper)));
    // One message only: a stopped export says how far it got and doesn't offer to open the folder.
    ASSERT_EQ(prompter_.questions().size(), 1u);
    const ScriptedPrompter::Question& said = prompter_.questions()[0];
    EXPECT_EQ(said.buttons, MessageButtons::Ok);
    EXPECT_EQ(said.text,
              QString("The export was stopped; 1 of 3 pages were written to %1.").arg(Out()));
    EXPECT_TRUE(opened_.empty());
    // The progress dialog has to be gone when the command returns, not just hidden, or each export
    // would leave one more child in the window.
    EXPECT_TRUE(window_.findChildren<QProgressDialog*>().isEmpty());
}

TEST_F(ExportCommandTest, AnAlbumWithoutPagesIsSaidSoWithoutADialog) {
    for (const CommandCase& command : kCommands) {
        ScriptedPrompter prompter;
        prompter.Reply(Answer::Ok);
        env_.prompter = &prompter;
        // Created before the command so that it is ready for any dialog. The message itself goes
        // to the scripted prompter and isn't counted.
        const DialogWatch watch;
        command.run(CAlbum(), &window_, env_);
        EXPECT_EQ(watch.shown(), 0) << command.name;
        ASSERT_EQ(prompter.questions().size(), 1u) << command.name;
        EXPECT_EQ(prompter.questions()[0].text, "The album has no pages to export.");
    }
}

TEST_F(ExportCommandTest, CancelInTheDialogWritesNothingAndSaysNothing) {
    for (const CommandCase& command : kCommands) {
        const CAlbum album = test::ColouredAlbum(1, folder_ / "photos");
        test::WhenShown<CExportFolderDlg>([this](CExportFolderDlg* shown) {
            // A folder is filled in before Cancel, so the test shows that even a usable folder
            // isn't created when the user backs out.
            shown->FolderEdit()->setText(Out());
            QTest::mouseClick(shown->CancelButton(), Qt::LeftButton);
        });
        command.run(album, &window_, env_);
        EXPECT_FALSE(fs::exists(folder_ / "out")) << command.name;
        // The fixture's prompter is shared by all three rounds and has no replies set. A question
        // from one command would also fail the rounds after it, so the first name reported is the
        // one to look at.
        EXPECT_TRUE(prompter_.questions().empty()) << command.name;
    }
}

}  // namespace
}  // namespace pagemoor
