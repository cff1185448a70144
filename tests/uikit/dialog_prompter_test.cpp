/*
 * Drives the modal dialogs behind DialogPrompter as a user would and checks the answer that comes
 * back. The prompter's calls do not return until their dialog is closed, so a test first gives
 * WhenShown a callback for the expected dialog type and then makes the call. The callback records
 * what the dialog shows in locals captured by reference, makes a choice and closes the dialog. The
 * expectations on those locals come after the call, when the callback has filled them.
 */
#include "support/modal.h"
#include "uikit/dialog_prompter.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace pagemoor {
namespace {

using test::WhenShown;

TEST(DialogPrompter, MessageShowsTheQuestionAndReturnsTheClickedButton) {
    QString shownText;
    QString shownTitle;
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    QStringList shownButtons;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        shownText = box->text();
        shownTitle = box->windowTitle();
        shownIcon = box->icon();
        for (QAbstractButton* button : box->buttons()) {
            // Button texts carry an ampersand as mnemonic marker, which is dropped so that the
            // plain words can be compared.
            shownButtons << button->text().remove('&');
        }
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    });
    DialogPrompter prompter;
    EXPECT_EQ(prompter.Message("Do you want to save file?", "Pagemoor", MessageButtons::YesNoCancel,
                               MessageIcon::Question),
              Answer::No);
    EXPECT_EQ(shownText, "Do you want to save file?");
    EXPECT_EQ(shownTitle, "Pagemoor");
    EXPECT_EQ(shownIcon, QMessageBox::Question);
    // The order of the buttons in a message box follows the platform's conventions, so the texts
    // are sorted before they are compared.
    shownButtons.sort();
    EXPECT_EQ(shownButtons, (QStringList{"Cancel", "No", "Yes"}));
}

// One set of buttons and the answer that Escape must give for it.
struct EscapeCase {
    MessageButtons buttons;
    Answer answer;
};

class EscapeKey : public testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeKey, AnswersWhatClosingTheBoxMeans) {
    bool ignored = false;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        QTest::keyClick(box, Qt::Key_Escape);
        if (box->isVisible()) {  // Escape did nothing: end the box so the test can fail
            ignored = true;
            box->done(-1);
        }
    });
    DialogPrompter prompter;
    EXPECT_EQ(prompter.Message("?", "", GetParam().buttons, MessageIcon::None), GetParam().answer);
    // Checked apart from the answer: a box ended by done(-1) could still be turned into the
    // expected answer and hide that Escape had no effect.
    EXPECT_FALSE(ignored);
}

// Escape gives Cancel where the set has that button. Without one, the single Ok answers Ok and
// YesNo answers No.
INSTANTIATE_TEST_SUITE_P(DialogPrompter, EscapeKey,
                         testing::Values(EscapeCase{MessageButtons::Ok, Answer::Ok},
                                         EscapeCase{MessageButtons::OkCancel, Answer::Cancel},
                                         EscapeCase{MessageButtons::YesNo, Answer::No},
                                         EscapeCase{MessageButtons::YesNoCancel, Answer::Cancel},
                                         EscapeCase{MessageButtons::RetryCancel, Answer::Cancel}));

TEST(DialogPrompter, SaveDialogOffersTheFiltersAndAddsTheExtension) {
    QTemporaryDir folder;
    QStringList filters;
    // Starts as the opposite of the expected mode, so the check fails if the callback never fills
    // it.
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    WhenShown<QFileDialog>([&](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        mode = dialog->acceptMode();
        // Typed as a user does, without the extension.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        // The line edit is found by its object name inside Qt's own dialog; a native file dialog
        // has no such child widget.
        ASSERT_NE(name, nullptr);
        QTest::keyClicks(name, "trip");
        QTest::keyClick(name, Qt::Key_Return);
    });
    DialogPrompter prompter;
    const auto path =
        prompter.SaveFile({"", FileFilter::Parse("Album files (*.abm)|*.abm|All Files (*.*)|*.*||"),
                           "abm", folder.path(), true});
    // The filter string holds label|pattern pairs and ends with a double bar. The pattern *.* must
    // come out as *, because Qt would take the dot literally and leave out names without one.
    EXPECT_EQ(filters, (QStringList{"Album files (*.abm)", "All Files (*)"}));
    EXPECT_EQ(mode, QFileDialog::AcceptSave);
    // The typed name "trip" joins the starting folder and the default extension "abm".
    EXPECT_EQ(path, folder.filePath("trip.abm"));
}

TEST(DialogPrompter, OpenDialogReturnsTheChosenFileAndNothingOnCancel) {
    QTemporaryDir folder;
    // The dialog accepts existing files only, so the file has to be there first. The unnamed QFile
    // closes it at the end of this statement.
    QFile(folder.filePath("a.abm")).open(QIODevice::WriteOnly);
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    WhenShown<QFileDialog>([&](QFileDialog* dialog) {
        fileMode = dialog->fileMode();
        dialog->selectFile(folder.filePath("a.abm"));
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own checks still run.
        static_cast<QDialog*>(dialog)->accept();
    });
    DialogPrompter prompter;
    const FileQuestion question{"Open album", FileFilter::Parse("Album|*.abm||"), "abm",
                                folder.path(), true};
    EXPECT_EQ(prompter.OpenFile(question), folder.filePath("a.abm"));
    EXPECT_EQ(fileMode, QFileDialog::ExistingFile);

    // Cancelling must give an empty optional, not an empty path, so that a caller can tell that
    // nothing was chosen.
    WhenShown<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(prompter.OpenFile(question), std::nullopt);
}

TEST(DialogPrompter, FolderChoiceShowsFoldersOnly) {
    QTemporaryDir folder;
    QString title;
    bool foldersOnly = false;
    WhenShown<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        // Directory mode alone may still list files; the ShowDirsOnly option is what hides them.
        foldersOnly = dialog->fileMode() == QFileDialog::Directory &&
                      dialog->testOption(QFileDialog::ShowDirsOnly);
        dialog->selectFile(folder.path());
        static_cast<QDialog*>(dialog)->accept();
    });
    DialogPrompter prompter;
    EXPECT_EQ(prompter.ChooseFolder("Please select a folder", folder.path()), folder.path());
    EXPECT_EQ(title, "Please select a folder");
    EXPECT_TRUE(foldersOnly);
}

TEST(DialogPrompter, ColourDialogStartsFromTheColourAndReturnsTheChoice) {
    QColor initial;
    WhenShown<QColorDialog>([&](QColorDialog* dialog) {
        initial = dialog->currentColor();
        // Differs from the black passed in, so returning the starting colour by mistake would
        // fail.
        dialog->setCurrentColor(QColor(10, 20, 30));
        dialog->accept();
    });
    DialogPrompter prompter;
    EXPECT_EQ(prompter.ChooseColour(Qt::black), QColor(10, 20, 30));
    EXPECT_EQ(initial, QColor(Qt::black));

    WhenShown<QColorDialog>([](QColorDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(prompter.ChooseColour(Qt::red), std::nullopt);
}

TEST(DialogPrompter, FontDialogShowsTheFontAndReturnsSizeInTenthsAndTheWeight) {
    // A family with a regular and a bold face, which the dialog lists as styles.
    const QString family = "Liberation Sans";
    // Installed fonts differ between machines; without the bold face the starting style could not
    // be shown, so the test is skipped instead of failing.
    if (!QFontDatabase::styles(family).contains("Bold")) {
        GTEST_SKIP() << "no bold face of " << family.toStdString();
    }
    QFont shown;
    WhenShown<QFontDialog>([&](QFontDialog* dialog) {
        shown = dialog->currentFont();
        // Both style and size differ from the starting font, so each field of the result shows
        // whether it was read back from the dialog.
        dialog->setCurrentFont(QFontDatabase::font(family, "Regular", 14));
        dialog->accept();
    });
    FontChoice initial;
    initial.face = family;
    // Sizes are in tenths of a point: 120 must show as 12 points, and the 14 points chosen must
    // come back as 140.
    initial.size = 120;
    initial.weight = 700;
    initial.colour = QColor(1, 2, 3);
    DialogPrompter prompter;
    const auto chosen = prompter.ChooseFont(initial);
    EXPECT_EQ(shown.family(), family);
    EXPECT_EQ(shown.pointSize(), 12);
    EXPECT_EQ(shown.weight(), QFont::Bold);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->face, family);
    EXPECT_EQ(chosen->size, 140);
    EXPECT_EQ(chosen->weight, 400);
    EXPECT_EQ(chosen->colour, QColor(1, 2, 3));  // the dialog offers no colour

    WhenShown<QFontDialog>([](QFontDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(prompter.ChooseFont(initial), std::nullopt);
}

}  // namespace
}  // namespace pagemoor
