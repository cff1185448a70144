#pragma once

// The new-album wizard: whether the new album is filled from a folder of photos or left blank,
// the folder, how the photos are laid out on the pages, whether each gets a caption and whether
// small photos are stretched, and the paper. It only collects the answers; New builds the album
// from them.

#include "editor/page_setup.h"
#include "platform/prompter.h"
#include "render/album_builder.h"
#include "uikit/round_dialog.h"
#include "uikit/skin_button.h"
#include "uikit/small_controls.h"

#include <QGroupBox>
#include <QLineEdit>

#include <array>

namespace pagemoor::editor {

class CNewAlbumDlg : public CRoundDialog {
    Q_OBJECT

public:
    // The dialog's size in dialog units.
    static constexpr int kWidth = 219;
    static constexpr int kHeight = 130;
    // The control ids.
    enum ControlId {
        kFromFolderId = 163,
        kBlankId = 166,
        kStretchId = 169,
        kCaptionId = 171,
        kBrowseId = 174,
        kFolderId = 176,
        kPaperId = 192,
    };
    // The layout buttons' ids, by layout.
    static constexpr std::array<int, 4> kLayoutIds = {178, 182, 184, 190};

    // The page setup question is asked through `askPageSetup`, every other question through
    // `prompter`.
    explicit CNewAlbumDlg(Prompter& prompter, QWidget* parent = nullptr,
                          PageSetupAsker askPageSetup = AskPageSetup);

    // The answers, for the caller to read after OK. The paper goes into the new album either
    // way; the rest counts only when the album is not blank.
    bool Blank() const { return blank_; }
    const NewAlbumChoices& Choices() const { return choices_; }

    CSkinButton* FromFolderBox() const { return fromFolder_; }
    CSkinButton* BlankBox() const { return blankBox_; }
    QLineEdit* FolderEdit() const { return folderEdit_; }
    CBrowseButton* BrowseButton() const { return browse_; }
    CSkinButton* CaptionBox() const { return captionBox_; }
    CSkinButton* StretchBox() const { return stretchBox_; }
    // The button of layout 0 to 3; null for any other number.
    CSkinButton* LayoutButton(int layout) const;
    CSkinButton* PaperButton() const { return paper_; }
    QGroupBox* Group() const { return group_; }

public slots:
    // Ends with OK only in blank mode or with a folder; otherwise says so and stays open.
    void accept() override;

private:
    void SetBlank(bool blank);
    void ChooseLayout(int layout);
    void Browse();
    void SetUpPaper();

    Prompter& prompter_;
    PageSetupAsker askPageSetup_;
    bool blank_ = false;
    NewAlbumChoices choices_;

    QGroupBox* group_;
    CSkinButton* fromFolder_;
    CSkinButton* blankBox_;
    QLineEdit* folderEdit_;
    CBrowseButton* browse_;
    CSkinButton* captionBox_;
    CSkinButton* stretchBox_;
    std::array<CSkinButton*, 4> layouts_{};
    CSkinButton* paper_;
};

}  // namespace pagemoor::editor
