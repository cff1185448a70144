/*
 * Drives the new album wizard with real clicks and key presses, then compares its controls with
 * the choices it hands back. The fixture opens the dialog with a scripted prompter, which answers
 * messages and folder choosers, and with a page setup callback that records each paper offered and
 * returns the answer the test has set. Answers have to be in place before the click that asks for
 * them, and teardown fails on prompter problems or unused replies. The last test needs no dialog:
 * it reads the layout pictures straight from the resources.
 */
#include "editor/editor_art.h"
#include "editor/new_album_dlg.h"
#include "letter_paper.h"
#include "uikit/dialog_units.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace pagemoor::editor {
namespace {

// A layout picture as a button draws it: its transparent pixels turned black under a mask.
QImage AsDrawn(int id) {
    // MakeMask edits the picture in place, and that edited picture is the result; the mask itself
    // is not needed. The fixed format matters because QImage treats images of different formats as
    // unequal.
    QImage picture = LoadEditorBitmap(id);
    QImage mask;
    EXPECT_TRUE(CSkinButton::MakeMask(picture, LayoutTransparent(), mask)) << id;
    return picture.convertToFormat(QImage::Format_ARGB32);
}

bool Shows(const CSkinButton* button, int id) {
    return button->ShownBitmap().convertToFormat(QImage::Format_ARGB32) == AsDrawn(id);
}

class NewAlbumDlgTest : public testing::Test {
protected:
    // Each test starts with a fresh dialog already on screen, so clicks reach visible controls.
    void SetUp() override { Open(); }

    void TearDown() override {
        EXPECT_TRUE(prompter_.problems().isEmpty())
            << prompter_.problems().join('\n').toStdString();
        // A reply left in the queue means the dialog skipped a question the test expected, which
        // the checks in the test body might not notice.
        EXPECT_TRUE(prompter_.done()) << "a scripted answer was not asked for";
    }

    // Opens the wizard, its page setup answered by `paperAnswer`.
    void Open() {
        // A second call replaces the dialog with a new one but keeps the prompter, the recorded
        // papers and the answer. The callback reads the answer when it is called, so a test may
        // set it after the dialog has opened.
        dialog_ = std::make_unique<CNewAlbumDlg>(prompter_, nullptr,
                                                 [this](QWidget* parent, const CPaperInfo& paper) {
                                                     asked_.push_back(paper);
                                                     askedParent_ = parent;
                                                     return paperAnswer_;
                                                 });
        dialog_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    }

    CNewAlbumDlg& Dialog() { return *dialog_; }
    void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // The controls that only matter for an album filled from a folder.
    std::vector<QWidget*> FolderControls() {
        // The Paper button is left out on purpose, since a blank album has a paper too.
        std::vector<QWidget*> controls = {Dialog().FolderEdit(), Dialog().BrowseButton(),
                                          Dialog().CaptionBox(), Dialog().StretchBox()};
        for (int layout = 0; layout < 4; ++layout) {
            controls.push_back(Dialog().LayoutButton(layout));
        }
        return controls;
    }

    ScriptedPrompter prompter_;
    // Empty stands for a cancelled page setup, which is what a test gets unless it sets a paper.
    std::optional<CPaperInfo> paperAnswer_;
    std::vector<CPaperInfo> asked_;
    QWidget* askedParent_ = nullptr;
    // Declared last so that it is destroyed first, while the prompter and the fields its callback
    // writes to still exist.
    std::unique_ptr<CNewAlbumDlg> dialog_;
};

TEST_F(NewAlbumDlgTest, StartsFromAFolderWithCaptionsStretchingOnePhotoAPageOnA4) {
    EXPECT_FALSE(Dialog().Blank());
    const NewAlbumChoices& choices = Dialog().Choices();
    EXPECT_EQ(choices.folder, "");
    EXPECT_TRUE(choices.caption);
    EXPECT_TRUE(choices.stretch);
    EXPECT_EQ(choices.layout, 0);
    // Paper sizes are in hundredths of a millimetre: 21000 x 29700 is 210 x 297 mm. The extra
    // parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(choices.paper.Size, (CSize{21000, 29700}));
    EXPECT_EQ(choices.paper.Margin, (CRect{3170, 2540, 3170, 2540}));

    EXPECT_TRUE(Dialog().FromFolderBox()->IsChecked());
    EXPECT_FALSE(Dialog().BlankBox()->IsChecked());
    EXPECT_TRUE(Dialog().CaptionBox()->IsChecked());
    EXPECT_TRUE(Dialog().StretchBox()->IsChecked());
    for (QWidget* control : FolderControls()) {
        EXPECT_TRUE(control->isEnabled()) << control->metaObject()->className();
    }
    // Layout 0 is chosen at the start, so its button alone shows the framed picture.
    EXPECT_TRUE(Shows(Dialog().LayoutButton(0), kLayoutOneChosenBitmap));
    EXPECT_TRUE(Shows(Dialog().LayoutButton(1), kLayoutSideBySideBitmap));
    EXPECT_TRUE(Shows(Dialog().LayoutButton(2), kLayoutAboveBelowBitmap));
    EXPECT_TRUE(Shows(Dialog().LayoutButton(3), kLayoutFourBitmap));

    EXPECT_EQ(Dialog().windowTitle(), "Create a new album");
    EXPECT_EQ(Dialog().Group()->title(), "Create a new album");
    EXPECT_EQ(Dialog().FromFolderBox()->text(), "From a folder");
    EXPECT_EQ(Dialog().BlankBox()->text(), "Blank album");
    EXPECT_EQ(Dialog().BrowseButton()->text(), "...");
    EXPECT_EQ(Dialog().BrowseButton()->GetMode(), CBrowseButton::Folder);
    EXPECT_EQ(Dialog().CaptionBox()->text(), "Add caption(default: file name)");
    EXPECT_EQ(Dialog().StretchBox()->text(), "Stretch small photo");
    EXPECT_EQ(Dialog().PaperButton()->text(), "Paper");
    const DialogUnits units(Dialog().font());
    // The expected size is worked out from the dialog's own font, because dialog units scale with
    // it; fixed pixel numbers would break under another font.
    EXPECT_EQ(Dialog().size(), QSize(units.X(219), units.Y(130)));
    // Every control lies inside the dialog, and every layout picture fits its button.
    for (QWidget* control : FolderControls()) {
        EXPECT_TRUE(Dialog().rect().contains(control->geometry()));
    }
    for (int layout = 0; layout < 4; ++layout) {
        // Measured without the device pixel ratio, so a picture of 128 x 128 pixels at ratio 2
        // still counts as 64 x 64.
        const QSize picture =
            LoadEditorBitmap(kLayoutBitmaps[layout].normal).deviceIndependentSize().toSize();
        EXPECT_EQ(picture, QSize(64, 64));
        // expandedTo takes the larger width and the larger height, so the result equals the
        // button's size only if the picture is no bigger either way. A 60 x 70 button would grow
        // to 64 x 70 and fail.
        EXPECT_TRUE(Dialog().LayoutButton(layout)->size().expandedTo(picture) ==
                    Dialog().LayoutButton(layout)->size());
    }
}

TEST_F(NewAlbumDlgTest, OkWithoutAFolderAsksForOneAndStaysOpen) {
    // Queued before the click, because the message is asked and answered while the click is being
    // handled.
    prompter_.Reply(Answer::Ok);
    Click(Dialog().OkButton());
    ASSERT_EQ(prompter_.questions().size(), 1u);
    const ScriptedPrompter::Question& question = prompter_.questions()[0];
    EXPECT_EQ(question.kind, ScriptedPrompter::Kind::Message);
    EXPECT_EQ(question.text, "Please select a folder.");
    EXPECT_EQ(question.buttons, MessageButtons::Ok);
    // Both checks are needed: a dialog closed by Cancel would also have a result other than
    // Accepted.
    EXPECT_TRUE(Dialog().isVisible());
    EXPECT_NE(Dialog().result(), QDialog::Accepted);
}

TEST_F(NewAlbumDlgTest, ABlankAlbumNeedsNoFolder) {
    Click(Dialog().BlankBox());
    Click(Dialog().OkButton());
    EXPECT_TRUE(prompter_.questions().empty());
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_EQ(Dialog().result(), QDialog::Accepted);
    EXPECT_TRUE(Dialog().Blank());
    EXPECT_EQ(Dialog().Choices().folder, "");
}

TEST_F(NewAlbumDlgTest, BlankGreysEverythingAboutTheFolderButNotThePaper) {
    Click(Dialog().BlankBox());
    for (QWidget* control : FolderControls()) {
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    }
    EXPECT_TRUE(Dialog().PaperButton()->isEnabled());
    // This box has to stay enabled, as it is the way back from a blank album.
    EXPECT_TRUE(Dialog().FromFolderBox()->isEnabled());

    Click(Dialog().FromFolderBox());
    for (QWidget* control : FolderControls()) {
        EXPECT_TRUE(control->isEnabled()) << control->metaObject()->className();
    }
}

TEST_F(NewAlbumDlgTest, ExactlyOneModeIsTickedAfterEveryClick) {
    // The repeated values click a box that is already ticked, which must leave it ticked rather
    // than leave neither mode chosen. The first click is such a case, as the wizard starts in
    // folder mode.
    for (const bool clickBlank : {false, false, true, true, false, true, false}) {
        Click(clickBlank ? Dialog().BlankBox() : Dialog().FromFolderBox());
        EXPECT_EQ(Dialog().Blank(), clickBlank);
        EXPECT_EQ(Dialog().BlankBox()->IsChecked(), clickBlank);
        EXPECT_EQ(Dialog().FromFolderBox()->IsChecked(), !clickBlank);
    }
}

TEST_F(NewAlbumDlgTest, ALayoutButtonChoosesItsLayoutAndAloneWearsTheFrame) {
    // 184 comes first and last, so its button must lose the frame to others and then win it back.
    for (const int id : {184, 190, 178, 182, 184}) {
        const auto* at =
            std::find(CNewAlbumDlg::kLayoutIds.begin(), CNewAlbumDlg::kLayoutIds.end(), id);
        // The position of an id in kLayoutIds is its layout number. An id missing from the list
        // would give the list's length, not a layout.
        const int chosen = static_cast<int>(at - CNewAlbumDlg::kLayoutIds.begin());
        Click(Dialog().LayoutButton(chosen));
        EXPECT_EQ(Dialog().Choices().layout, chosen) << id;
        for (int layout = 0; layout < 4; ++layout) {
            const LayoutBitmaps pictures = kLayoutBitmaps[layout];
            EXPECT_TRUE(Shows(Dialog().LayoutButton(layout),
                              layout == chosen ? pictures.chosen : pictures.normal))
                << "after " << id << ", button of layout " << layout;
        }
    }
    // The last id clicked was 184, which stands at position 2.
    EXPECT_EQ(Dialog().Choices().layout, 2);
}

TEST_F(NewAlbumDlgTest, TheTickBoxesSetCaptionAndStretch) {
    // Both boxes start ticked, so the first click on each clears it. The other choice is checked
    // as well, to show that the two do not affect each other.
    Click(Dialog().CaptionBox());
    EXPECT_FALSE(Dialog().Choices().caption);
    EXPECT_TRUE(Dialog().Choices().stretch);
    Click(Dialog().StretchBox());
    EXPECT_FALSE(Dialog().Choices().stretch);
    EXPECT_FALSE(Dialog().StretchBox()->IsChecked());
    Click(Dialog().CaptionBox());
    EXPECT_TRUE(Dialog().Choices().caption);
    EXPECT_TRUE(Dialog().CaptionBox()->IsChecked());
}

TEST_F(NewAlbumDlgTest, ACancelledPageSetupKeepsA4) {
    Click(Dialog().PaperButton());
    ASSERT_EQ(asked_.size(), 1u);
    // The page setup must belong to the wizard itself, not to the wizard's parent.
    EXPECT_EQ(askedParent_, &Dialog());
    EXPECT_EQ(asked_[0].Size, (CSize{21000, 29700}));
    EXPECT_EQ(asked_[0].Margin, (CRect{3170, 2540, 3170, 2540}));
    EXPECT_EQ(Dialog().Choices().paper.Size, (CSize{21000, 29700}));
    EXPECT_EQ(Dialog().Choices().paper.Margin, (CRect{3170, 2540, 3170, 2540}));
}

TEST_F(NewAlbumDlgTest, TheChosenPaperIsTheAlbumsAlsoWhenBlank) {
    paperAnswer_ = test::LetterPaper();
    Click(Dialog().BlankBox());
    Click(Dialog().PaperButton());
    Click(Dialog().OkButton());
    EXPECT_EQ(Dialog().result(), QDialog::Accepted);
    EXPECT_EQ(Dialog().Choices().paper.Size, test::LetterPaper().Size);
    EXPECT_EQ(Dialog().Choices().paper.Margin, test::LetterPaper().Margin);

    // The next question starts from the paper chosen.
    paperAnswer_.reset();
    // The new wizard starts from its own default paper, not from the one chosen in the wizard
    // before it.
    Open();
    paperAnswer_ = test::LetterPaper();
    Click(Dialog().PaperButton());
    Click(Dialog().PaperButton());
    // The list runs across both wizards: entry 0 is from the first, entry 1 is the second wizard's
    // opening paper, and entry 2 should be the Letter paper answered to entry 1.
    ASSERT_EQ(asked_.size(), 3u);
    EXPECT_EQ(asked_[2].Size, test::LetterPaper().Size);
}

TEST_F(NewAlbumDlgTest, TheBrowseButtonPutsTheChosenFolderInTheEdit) {
    prompter_.ReplyFolder(QStringLiteral("/home/ann/Photos"));
    Click(Dialog().BrowseButton());
    ASSERT_EQ(prompter_.questions().size(), 1u);
    EXPECT_EQ(prompter_.questions()[0].kind, ScriptedPrompter::Kind::ChooseFolder);
    // The chooser's text has no full stop, unlike the message shown when OK is clicked without a
    // folder.
    EXPECT_EQ(prompter_.questions()[0].text, "Please select a folder");
    EXPECT_EQ(Dialog().FolderEdit()->text(), "/home/ann/Photos");
    // The chosen path must reach the choices as well as the edit, because the caller reads the
    // choices.
    EXPECT_EQ(Dialog().Choices().folder, "/home/ann/Photos");
    Click(Dialog().OkButton());
    EXPECT_EQ(Dialog().result(), QDialog::Accepted);
    EXPECT_FALSE(Dialog().Blank());
}

TEST_F(NewAlbumDlgTest, ACancelledBrowseKeepsTheFolderTyped) {
    // Replies are used in order: the first browse returns a folder and the second is cancelled.
    prompter_.ReplyFolder(QStringLiteral("/first")).ReplyFolder(std::nullopt);
    Click(Dialog().BrowseButton());
    Dialog().FolderEdit()->clear();
    // Typed key by key after clearing, so the text differs from what the first browse put there
    // and a cancel that restored the old folder would show.
    QTest::keyClicks(Dialog().FolderEdit(), "/typed");
    Click(Dialog().BrowseButton());
    EXPECT_EQ(Dialog().FolderEdit()->text(), "/typed");
    EXPECT_EQ(Dialog().Choices().folder, "/typed");
}

TEST_F(NewAlbumDlgTest, TypingInTheEditSetsTheFolder) {
    // The space checks that a path is taken as typed, not cut at a blank.
    QTest::keyClicks(Dialog().FolderEdit(), "/srv/photos 2024");
    EXPECT_EQ(Dialog().Choices().folder, "/srv/photos 2024");
    Click(Dialog().OkButton());
    EXPECT_EQ(Dialog().result(), QDialog::Accepted);
    EXPECT_TRUE(prompter_.questions().empty());
}

TEST(LayoutPictures, EachLayoutHasAPictureAndAFramedOneAtOneAndTwoTimesTheSize) {
    for (const LayoutBitmaps& pictures : kLayoutBitmaps) {
        for (const int id : {pictures.normal, pictures.chosen}) {
            // Both files are loaded by name, so the two densities are checked whatever the ratio
            // of the screen the test runs on.
            const QImage once(QStringLiteral(":/editor/bitmap-%1.png").arg(id));
            const QImage twice(QStringLiteral(":/editor/bitmap-%1@2x.png").arg(id));
            // Stops here if a picture is missing: a failed load gives an image of size 0 x 0, with
            // no pixels to read below.
            ASSERT_EQ(once.size(), QSize(64, 64)) << id;
            ASSERT_EQ(twice.size(), QSize(128, 128)) << id;
            // The page in the middle is drawn; the corners are transparent.
            EXPECT_NE(once.pixelColor(32, 32), LayoutTransparent()) << id;
            EXPECT_EQ(once.pixelColor(0, 0), LayoutTransparent()) << id;
            // Only the chosen picture has the yellow frame along its edges.
            const QColor edge = once.pixelColor(1, 32);
            // Limits rather than one exact colour, so shades of yellow pass: 255, 220, 0 counts,
            // while white fails on its blue.
            const bool yellow = edge.red() > 200 && edge.green() > 150 && edge.blue() < 100;
            EXPECT_EQ(yellow, id == pictures.chosen) << id;
            // An ordinary picture must be fully transparent at the edge, so a frame of some other
            // colour would fail too.
            EXPECT_EQ(edge == LayoutTransparent(), id == pictures.normal) << id;
        }
    }
}

}  // namespace
}  // namespace pagemoor::editor
