// The album and page background dialogs, typed into and clicked as a user does.

#include "dialogs/album_page_prop_dlg.h"
#include "imaging/file_types.h"
#include "support/modal.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace pagemoor {
namespace {

enum class Kind { Album, Page };
enum class Ending { ClickOk, PressEnter, ClickCancel, PressEscape };

// Lets the table below drive both dialogs through their common base. The background is a
// std::string so that bytes which aren't UTF-8 reach the dialog unchanged.
std::unique_ptr<CBackgroundPropDlg> Make(Kind kind, const std::string& background) {
    if (kind == Kind::Album) {
        return std::make_unique<CAlbumPropDlg>(background);
    }
    return std::make_unique<CPagePropDlg>(background);
}

QStringList Labels(const QWidget& dialog) {
    QStringList texts;
    // findChildren searches all levels, so labels inside the group box are found too. The page
    // dialog's list is compared whole, which also proves that it has no warning.
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        texts << label->text();
    }
    return texts;
}

TEST(BackgroundPropDlg, OpensOnTheCurrentBackgroundWithItsTexts) {
    CAlbumPropDlg album("/photos/sky.jpg");
    album.show();
    // The focus and the positions checked below are settled only once the window has been shown
    // and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&album));
    EXPECT_EQ(album.PathEdit()->text(), "/photos/sky.jpg");
    EXPECT_EQ(album.Warning()->text(), "Warning: These options will apply to all pages.");
    EXPECT_TRUE(Labels(album).contains("Background image"));
    EXPECT_EQ(album.BrowseButton()->text(), "...");
    EXPECT_EQ(album.BrowseButton()->GetMode(), CBrowseButton::Image);
    // focusWidget tells which child would have the focus within the dialog, so this holds even
    // when the window system hasn't made the window active.
    EXPECT_EQ(album.focusWidget(), album.PathEdit());
    // The warning stands above the group with the field.
    EXPECT_LE(album.Warning()->geometry().bottom(), album.Group()->geometry().top());

    CPagePropDlg page("");
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_EQ(page.PathEdit()->text(), "");
    EXPECT_EQ(Labels(page), QStringList{"Background image"});
    EXPECT_EQ(page.BrowseButton()->GetMode(), CBrowseButton::Image);
}

TEST(BackgroundPropDlg, OkGivesThePathAsTypedAndCancelKeepsTheOldOne) {
    struct Case {
        Kind kind;
        std::string before;
        std::optional<QString> typed;  // nothing: the edit is left alone
        Ending ending;
        bool accepted;
        // What Background() must return once the dialog has closed, compared byte for byte.
        std::string after;
    };
    // In the cancelled rows the typed text differs from the old path, so a dialog that took over
    // the edit regardless would fail. The row with spaces shows that the path isn't trimmed.
    const Case cases[] = {
        // An emptied edit clears the background; OK does not look at the disk.
        {Kind::Album, "/photos/sky.jpg", "", Ending::ClickOk, true, ""},
        {Kind::Album, "", "/nowhere/wall.png", Ending::ClickOk, true, "/nowhere/wall.png"},
        {Kind::Album, "/a.jpg", "/b.jpg", Ending::PressEnter, true, "/b.jpg"},
        {Kind::Album, "/a.jpg", "/b.jpg", Ending::ClickCancel, false, "/a.jpg"},
        {Kind::Page, "", "  spaces kept.jpg ", Ending::ClickOk, true, "  spaces kept.jpg "},
        {Kind::Page, "/a.jpg", "/b.jpg", Ending::PressEscape, false, "/a.jpg"},
        {Kind::Page, "/a.jpg", std::nullopt, Ending::ClickOk, true, "/a.jpg"},
        // A path that is not UTF-8 (Latin-1 "été") keeps its bytes when left alone.
        {Kind::Page, "/photos/\xe9t\xe9.jpg", std::nullopt, Ending::PressEnter, true,
         "/photos/\xe9t\xe9.jpg"},
    };
    for (const Case& c : cases) {
        const auto dialog = Make(c.kind, c.before);
        // Set up before exec(), which blocks until the dialog closes. Holding c by reference is
        // fine because exec() returns within the same round of the loop.
        test::WhenShown<CBackgroundPropDlg>([&c](CBackgroundPropDlg* shown) {
            QLineEdit* edit = shown->PathEdit();
            if (c.typed) {
                edit->setFocus();
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                // Delete is what empties the edit when the typed text is "", since keyClicks then
                // sends no key at all.
                QTest::keyClick(edit, Qt::Key_Delete);
                QTest::keyClicks(edit, *c.typed);
            }
            switch (c.ending) {
            case Ending::ClickOk:
                QTest::mouseClick(shown->OkButton(), Qt::LeftButton);
                break;
            case Ending::PressEnter:
                // The key goes to the edit, where a user's cursor would be, and has to find its
                // way to the dialog from there; Escape below does the same.
                QTest::keyClick(edit, Qt::Key_Return);
                break;
            case Ending::ClickCancel:
                QTest::mouseClick(shown->CancelButton(), Qt::LeftButton);
                break;
            case Ending::PressEscape:
                QTest::keyClick(edit, Qt::Key_Escape);
                break;
            }
        });
        const int result = dialog->exec();
        EXPECT_EQ(result == QDialog::Accepted, c.accepted) << c.before;
        // Turning the Latin-1 path into a QString loses its \xe9 bytes, so that row passes only if
        // the dialog gives back the original string when the edit was left alone.
        EXPECT_EQ(dialog->Background(), c.after) << c.before;
    }
}

TEST(BackgroundPropDlg, BrowsePutsTheChosenPictureIntoTheEditAndACancelLeavesIt) {
    CPagePropDlg dialog("/old.jpg");
    ScriptedPrompter prompter;
    // Replies are used up in order, one for each click on Browse: a chosen file, then two
    // cancelled dialogs, which std::nullopt stands for.
    prompter.ReplyOpen("/photos/chosen.png").ReplyOpen(std::nullopt).ReplyOpen(std::nullopt);
    dialog.SetPrompter(&prompter);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    QTest::mouseClick(dialog.BrowseButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.PathEdit()->text(), "/photos/chosen.png");
    // The user edits the choice, then cancels a second file dialog: the edit stays as typed.
    QTest::keyClicks(dialog.PathEdit(), ".bak");
    QTest::mouseClick(dialog.BrowseButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.PathEdit()->text(), "/photos/chosen.png.bak");
    // Nor does a cancel empty a field the user cleared and typed into anew.
    dialog.PathEdit()->clear();
    QTest::keyClicks(dialog.PathEdit(), "/typed.jpg");
    QTest::mouseClick(dialog.BrowseButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.PathEdit()->text(), "/typed.jpg");

    // Three clicks, three questions. It has to be an ASSERT because the first question is read by
    // index below.
    ASSERT_EQ(prompter.questions().size(), 3u);
    EXPECT_TRUE(prompter.problems().isEmpty());
    const ScriptedPrompter::Question& asked = prompter.questions()[0];
    EXPECT_EQ(asked.kind, ScriptedPrompter::Kind::OpenFile);
    // Both filters are compared as text after the same parsing, so a difference in spelling alone
    // doesn't count.
    EXPECT_EQ(asked.file.filter.ToString(),
              FileFilter::Parse(QString::fromUtf8(kPictureOpenFilter)).ToString());
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    // OK takes what stands in the edit, neither the file chosen earlier nor the path the dialog
    // opened with.
    EXPECT_EQ(dialog.Background(), "/typed.jpg");
}

}  // namespace
}  // namespace pagemoor
