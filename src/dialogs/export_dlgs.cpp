/*
 * Builds the export dialogs from a base with the folder row, to which the photo export adds a name
 * row and a type row. The folder and the type are copied into members by change signals, while the
 * name is taken over in accept(). The values are therefore plain members that a caller can read
 * after the dialog has closed. Rows are placed in dialog units, which scale with the dialog's
 * font.
 */
#include "dialogs/export_dlgs.h"

#include "platform/app_paths.h"
#include "uikit/dialog_units.h"
#include "uikit/field_ground.h"

#include <QLabel>

namespace pagemoor {
namespace {

// Where the controls of a row start, in dialog units: the label at the group's inner edge, the
// control after the longest label.
constexpr int kLabelLeft = 18;
constexpr int kLabelWidth = 30;
// The label ends at 18 + 30 = 48, which leaves a gap of 2.
constexpr int kControlLeft = 50;
constexpr int kFolderWidth = 80;
// As wide as the folder edit, its gap and its button together: 80 + 2 + 14 = 96, so all rows end
// at the same edge.
constexpr int kFieldWidth = 96;

}  // namespace

CExportFolderDlg::CExportFolderDlg(const QString& title, int width, int height, int folderTop,
                                   QWidget* parent)
    : CRoundDialog(parent)
    , folder_(InitialExportFolderText().toStdString())
    , group_(new QGroupBox(title, this))
    , folderEdit_(new QLineEdit(InitialExportFolderText(), this))
    , browse_(new CBrowseButton(this)) {
    setWindowTitle(title);
    UseFieldGround(this);
    browse_->setText(QStringLiteral("..."));
    browse_->SetMode(CBrowseButton::Folder);
    browse_->UseFlatStyle(false);
    // Enter in an edit is OK, never the browse button.
    browse_->setAutoDefault(false);

    const DialogUnits units(font());
    resize(units.X(width), units.Y(height));
    // Leaves 8 units above and below: in a dialog 87 units high the box is 71 high and ends at 79.
    group_->setGeometry(units.Rect(12, 8, 146, height - 16));
    group_->lower();
    PlaceRow(tr("Folder:"), folderEdit_, folderTop, kFolderWidth);
    browse_->setGeometry(units.Rect(kControlLeft + kFolderWidth + 2, folderTop, 14, 12));
    OkButton()->setGeometry(units.Rect(164, 12, 44, 14));
    CancelButton()->setGeometry(units.Rect(164, 32, 44, 14));

    // A folder picked with the button is put into the edit by setText, which raises this signal as
    // well, so typed and picked folders take the same path into folder_.
    connect(folderEdit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { folder_ = text.toStdString(); });
    ConnectBrowseButton(browse_, folderEdit_, asker_);
}

// The label is 8 units high and starts 2 lower than the control, which centres it on the default
// height of 12. As the control's buddy it passes on its shortcut key, if its text has one.
void CExportFolderDlg::PlaceRow(const QString& label, QWidget* control, int top, int width,
                                int height) {
    const DialogUnits units(font());
    auto* text = new QLabel(label, this);
    text->setBuddy(control);
    text->setGeometry(units.Rect(kLabelLeft, top + 2, kLabelWidth, 8));
    control->setGeometry(units.Rect(kControlLeft, top, width, height));
}

// name_ is declared before nameEdit_ and so already holds its default when the edit is created
// from it.
CExportPhotosDlg::CExportPhotosDlg(QWidget* parent)
    : CExportFolderDlg(tr("Export photos"), kWidth, kHeight, 38, parent)
    , nameEdit_(new QLineEdit(QString::fromStdString(name_), this))
    , typeList_(new QComboBox(this)) {
    PlaceRow(tr("Name:"), nameEdit_, 20, kFieldWidth);
    PlaceRow(tr("Type:"), typeList_, 56, kFieldWidth, 14);
    for (const ExportType& type : kExportTypes) {
        typeList_->addItem(QString::fromUtf8(type.description));
    }
    typeList_->setCurrentIndex(0);
    // Connected after row 0 is selected; type_ already starts as the first type, so the two agree.
    // Qt reports row -1 when nothing is selected, and the last valid type is then kept.
    connect(typeList_, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (row >= 0 && row < static_cast<int>(kExportTypes.size())) {
            type_ = kExportTypes[static_cast<std::size_t>(row)];
        }
    });
    // The base creates the folder controls before the name edit exists, so the order by creation
    // would not follow the rows on screen.
    setTabOrder(nameEdit_, FolderEdit());
    setTabOrder(FolderEdit(), BrowseButton());
    setTabOrder(BrowseButton(), typeList_);
    setTabOrder(typeList_, OkButton());
    setTabOrder(OkButton(), CancelButton());
    nameEdit_->setFocus();
}

PhotoExportChoices CExportPhotosDlg::Choices() const {
    PhotoExportChoices choices;
    choices.name = name_;
    choices.folder = Folder();
    choices.type = type_;
    return choices;
}

void CExportPhotosDlg::accept() {
    // Read before the base closes the dialog; after Cancel, Choices() still gives the earlier
    // name.
    name_ = nameEdit_->text().toStdString();
    CExportFolderDlg::accept();
}

CExportWebDlg::CExportWebDlg(QWidget* parent)
    : CExportFolderDlg(tr("Export html files"), kWidth, kHeight, 26, parent) {
    FolderEdit()->setFocus();
}

CExportAlbumDlg::CExportAlbumDlg(QWidget* parent)
    : CExportFolderDlg(tr("Export the photo album"), kWidth, kHeight, 26, parent) {
    FolderEdit()->setFocus();
}

}  // namespace pagemoor
