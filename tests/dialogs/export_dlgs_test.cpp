// The three export dialogs, typed into and clicked as a user does, with a scripted folder chooser.

#include "dialogs/album_page_prop_dlg.h"
#include "dialogs/export_dlgs.h"
#include "dialogs/thumb_prop_dlg.h"
#include "support/modal.h"

#include <QDir>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace pagemoor {
namespace {

// Drives the photo, web and album export dialogs through their widgets and compares what the edits
// show with what Folder() and Choices() give the caller. A table of factories lets the shared
// folder behaviour run on a fresh dialog of each kind, with the expected group title beside it and
// a name for failure messages. Folder choices come from a scripted prompter whose replies are
// queued before the clicks that use them. The layout test at the end takes in two property dialogs
// as well.
struct FolderDialog {
    const char* name;
    std::function<std::unique_ptr<CExportFolderDlg>()> make;
    QString group;
};

const FolderDialog kFolderDialogs[] = {
    {"photos", [] { return std::make_unique<CExportPhotosDlg>(); }, "Export photos"},
    {"web", [] { return std::make_unique<CExportWebDlg>(); }, "Export html files"},
    {"viewer", [] { return std::make_unique<CExportAlbumDlg>(); }, "Export the photo album"},
};

// ASSERT_TRUE needs a function that returns void, and a failure leaves just this helper: the
// calling test carries on with a dialog that was not exposed.
void Show(QWidget& dialog) {
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
}

// The search is recursive, so labels inside group boxes are found too.
QStringList Labels(const QWidget& dialog) {
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        texts << label->text();
    }
    return texts;
}

TEST(ExportDlgs, OpenOnTheHomeFolderWithTheirTitles) {
    for (const FolderDialog& kind : kFolderDialogs) {
        const auto dialog = kind.make();
        Show(*dialog);
        EXPECT_EQ(dialog->Group()->title(), kind.group) << kind.name;
        // The edit and Folder() are checked separately, since they have to agree before anything
        // is typed.
        EXPECT_EQ(dialog->FolderEdit()->text(), QDir::homePath()) << kind.name;
        EXPECT_EQ(dialog->Folder(), QDir::homePath().toStdString()) << kind.name;
        EXPECT_TRUE(Labels(*dialog).contains("Folder:")) << kind.name;
        EXPECT_EQ(dialog->BrowseButton()->text(), "...") << kind.name;
        EXPECT_EQ(dialog->BrowseButton()->GetMode(), CBrowseButton::Folder) << kind.name;
        EXPECT_EQ(dialog->OkButton()->text(), "OK") << kind.name;
        EXPECT_EQ(dialog->CancelButton()->text(), "Cancel") << kind.name;
    }
}

TEST(ExportDlgs, ExportPhotosOpensOnDefaultAndTheFirstTypeOfTheTable) {
    CExportPhotosDlg dialog;
    Show(dialog);
    EXPECT_EQ(dialog.NameEdit()->text(), "default");
    // focusWidget() gives the child that holds the focus within this dialog, whether or not the
    // window is active on the desktop.
    EXPECT_EQ(dialog.focusWidget(), dialog.NameEdit());
    for (const char* label : {"Name:", "Folder:", "Type:"}) {
        EXPECT_TRUE(Labels(dialog).contains(label)) << label;
    }
    // The counts must match before the loop, or it would ask the list for rows it does not have.
    ASSERT_EQ(dialog.TypeList()->count(), static_cast<int>(kExportTypes.size()));
    for (std::size_t row = 0; row < kExportTypes.size(); ++row) {
        EXPECT_EQ(dialog.TypeList()->itemText(static_cast<int>(row)),
                  QString::fromUtf8(kExportTypes[row].description));
    }
    EXPECT_EQ(dialog.TypeList()->currentIndex(), 0);
    const PhotoExportChoices choices = dialog.Choices();
    EXPECT_EQ(choices.name, "default");
    EXPECT_EQ(choices.folder, QDir::homePath().toStdString());
    EXPECT_EQ(choices.type.format, kExportTypes[0].format);
    // EXPECT_STREQ compares the characters; a plain comparison of two char pointers would compare
    // addresses.
    EXPECT_STREQ(choices.type.extension, kExportTypes[0].extension);
}

TEST(ExportDlgs, TheFolderFollowsEveryChangeOfTheEdit) {
    for (const FolderDialog& kind : kFolderDialogs) {
        const auto dialog = kind.make();
        Show(*dialog);
        QLineEdit* edit = dialog->FolderEdit();
        edit->setFocus();
        // Select all and Delete clear the edit whatever the length of the home path. Folder() must
        // then be empty rather than fall back to the folder the dialog opened on.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        EXPECT_EQ(dialog->Folder(), "") << kind.name;
        // Going through a std::string leaves out the terminating null, which a loop over the
        // literal itself would send as a ninth key.
        for (const char key : std::string("/tmp/out")) {
            QTest::keyClick(edit, key);
            EXPECT_EQ(dialog->Folder(), edit->text().toStdString()) << kind.name;
        }
        // One change at the end and one at the start: Backspace turns /tmp/out into /tmp/ou, then
        // Home and ~ make it ~/tmp/ou. The tilde is passed on as typed, not expanded.
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(dialog->Folder(), "/tmp/ou") << kind.name;
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClicks(edit, "~");
        EXPECT_EQ(dialog->Folder(), "~/tmp/ou") << kind.name;
        // What the edit shows when the dialog ends is what the export gets, also after Cancel.
        QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(dialog->Folder(), "~/tmp/ou") << kind.name;
    }
}

TEST(ExportDlgs, BrowseChoosesAFolderAndACancelLeavesTheEdit) {
    for (const FolderDialog& kind : kFolderDialogs) {
        const auto dialog = kind.make();
        ScriptedPrompter prompter;
        // The replies are used in this order, one for each Browse click below; std::nullopt plays
        // a cancelled chooser.
        prompter.ReplyFolder("/media/pictures")
            .ReplyFolder(std::nullopt)
            .ReplyFolder("trash:///")
            .ReplyFolder(std::nullopt);
        dialog->SetPrompter(&prompter);
        Show(*dialog);
        QTest::mouseClick(dialog->BrowseButton(), Qt::LeftButton);
        EXPECT_EQ(dialog->FolderEdit()->text(), "/media/pictures") << kind.name;
        EXPECT_EQ(dialog->Folder(), "/media/pictures") << kind.name;
        // The user types on, then cancels the chooser: the edit keeps what was typed.
        QTest::keyClicks(dialog->FolderEdit(), "/2024");
        QTest::mouseClick(dialog->BrowseButton(), Qt::LeftButton);
        EXPECT_EQ(dialog->Folder(), "/media/pictures/2024") << kind.name;
        // A place with no path on disk empties the field, which means the Export folder.
        QTest::mouseClick(dialog->BrowseButton(), Qt::LeftButton);
        EXPECT_EQ(dialog->FolderEdit()->text(), "") << kind.name;
        EXPECT_EQ(dialog->Folder(), "") << kind.name;
        // Cancelled with an empty field, it stays empty.
        QTest::mouseClick(dialog->BrowseButton(), Qt::LeftButton);
        EXPECT_EQ(dialog->Folder(), "") << kind.name;

        // Four clicks must give four questions, the cancelled ones included, so no click passed
        // without opening the chooser.
        ASSERT_EQ(prompter.questions().size(), 4u) << kind.name;
        EXPECT_TRUE(prompter.problems().isEmpty()) << kind.name;
        for (const ScriptedPrompter::Question& asked : prompter.questions()) {
            EXPECT_EQ(asked.kind, ScriptedPrompter::Kind::ChooseFolder) << kind.name;
            EXPECT_EQ(asked.text, "Please select a folder") << kind.name;
        }
    }
}

TEST(ExportDlgs, EachRowOfTheTypeListChoosesItsFormatAndExtension) {
    CExportPhotosDlg dialog;
    Show(dialog);
    QComboBox* list = dialog.TypeList();
    list->setFocus();
    // Down the list row by row, then back up to the first.
    for (std::size_t row = 1; row < kExportTypes.size(); ++row) {
        // Down on the closed list moves the current row by one. Row 0 is current when the dialog
        // opens, so the loop starts at 1 and key count and row stay in step.
        QTest::keyClick(list, Qt::Key_Down);
        const PhotoExportChoices choices = dialog.Choices();
        EXPECT_EQ(choices.type.format, kExportTypes[row].format) << row;
        EXPECT_STREQ(choices.type.extension, kExportTypes[row].extension) << row;
    }
    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_STREQ(dialog.Choices().type.extension, kExportTypes[0].extension);
}

TEST(ExportDlgs, ExportPhotosTakesTheNameOnOk) {
    CExportPhotosDlg dialog;
    // The steps are registered first because exec() does not return until the dialog closes; they
    // run while it is open.
    test::WhenShown<CExportPhotosDlg>([](CExportPhotosDlg* shown) {
        QTest::keyClick(shown->NameEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(shown->NameEdit(), "trip");
        shown->TypeList()->setCurrentIndex(1);
        // The edit already reads trip, yet Choices() still gives the opening name: the name is
        // taken over when OK is given, here by Return.
        EXPECT_EQ(shown->Choices().name, "default");
        QTest::keyClick(shown->NameEdit(), Qt::Key_Return);
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    const PhotoExportChoices choices = dialog.Choices();
    EXPECT_EQ(choices.name, "trip");
    EXPECT_STREQ(choices.type.extension, kExportTypes[1].extension);
}

TEST(ExportDlgs, EveryControlLiesInsideTheRoundedWindowAndEveryLabelShowsWhole) {
    const std::function<std::unique_ptr<CRoundDialog>()> makers[] = {
        [] { return std::make_unique<CExportPhotosDlg>(); },
        [] { return std::make_unique<CExportWebDlg>(); },
        [] { return std::make_unique<CExportAlbumDlg>(); },
        [] { return std::make_unique<CAlbumPropDlg>(""); },
        [] { return std::make_unique<CPagePropDlg>(""); },
    };
    for (const auto& make : makers) {
        const auto dialog = make();
        Show(*dialog);
        const char* name = dialog->metaObject()->className();
        const QRegion inside = CRoundDialog::RoundedRegion(dialog->size());
        // Only direct children are compared, because geometry() is relative to the parent; a
        // control inside a group box would report a position within that box.
        for (const QWidget* control : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!control->isVisible()) {
                continue;
            }
            const QRect at = control->geometry();
            // The part of the control inside the rounded outline must be the whole control. One
            // pixel under a cut-off corner makes the two regions differ.
            EXPECT_EQ(inside.intersected(at), QRegion(at))
                << name << " " << control->metaObject()->className();
            if (const auto* label = qobject_cast<const QLabel*>(control)) {
                EXPECT_GE(at.width(), label->fontMetrics().horizontalAdvance(label->text()))
                    << name << " " << label->text().toStdString();
            }
            if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
                // A group box needs 16 pixels more than its title, since the frame takes room
                // beside the text.
                EXPECT_GE(at.width(), group->fontMetrics().horizontalAdvance(group->title()) + 16)
                    << name;
            }
        }
    }
}

}  // namespace
}  // namespace pagemoor
