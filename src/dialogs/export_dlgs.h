#pragma once

// The dialogs of the three exports. Each asks for the folder to export into, in an edit that
// starts at the user's home folder and a "..." button that picks a folder into it; the folder
// text follows every change of the edit (an empty one means the Export folder). Export photos
// also asks for the files' common name and their picture type.

#include "dialogs/browse_field.h"
#include "export/export_photos.h"
#include "uikit/round_dialog.h"
#include "uikit/small_controls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

#include <string>

namespace pagemoor {

// What the three share: the group box, the folder field and OK and Cancel.
class CExportFolderDlg : public CRoundDialog {
    Q_OBJECT

public:
    // Questions (the folder chooser) go to `prompter` (not owned) instead of Qt's dialogs.
    void SetPrompter(Prompter* prompter) { asker_.Set(prompter); }

    // The folder field's text as it is now.
    std::string Folder() const { return folder_; }

    QLineEdit* FolderEdit() const { return folderEdit_; }
    CBrowseButton* BrowseButton() const { return browse_; }
    QGroupBox* Group() const { return group_; }

protected:
    // The folder row stands at `folderTop` dialog units, inside a group box as high as the
    // dialog allows.
    CExportFolderDlg(const QString& title, int width, int height, int folderTop, QWidget* parent);

    // A row of the group: the label, then the control at its left edge and width, at `top`
    // dialog units.
    void PlaceRow(const QString& label, QWidget* control, int top, int width, int height = 12);

private:
    DialogAsker asker_{this};
    std::string folder_;
    QGroupBox* group_;
    QLineEdit* folderEdit_;
    CBrowseButton* browse_;
};

// Export photos: one picture file per page, named from the common name and the page's index.
class CExportPhotosDlg : public CExportFolderDlg {
    Q_OBJECT

public:
    static constexpr int kWidth = 216;
    static constexpr int kHeight = 87;

    explicit CExportPhotosDlg(QWidget* parent = nullptr);

    // The name as of the last OK ("default" before), the folder text and the type chosen in
    // the list.
    PhotoExportChoices Choices() const;

    QLineEdit* NameEdit() const { return nameEdit_; }
    QComboBox* TypeList() const { return typeList_; }

    void accept() override;

private:
    std::string name_ = "default";
    ExportType type_ = kExportTypes.front();
    QLineEdit* nameEdit_;
    QComboBox* typeList_;
};

// Export web pages: a small web site of the album.
class CExportWebDlg : public CExportFolderDlg {
    Q_OBJECT

public:
    static constexpr int kWidth = 216;
    static constexpr int kHeight = 64;

    explicit CExportWebDlg(QWidget* parent = nullptr);
};

// Export the album for the viewer: the pages, the viewer and its language files.
class CExportAlbumDlg : public CExportFolderDlg {
    Q_OBJECT

public:
    static constexpr int kWidth = 217;
    static constexpr int kHeight = 65;

    explicit CExportAlbumDlg(QWidget* parent = nullptr);
};

}  // namespace pagemoor
