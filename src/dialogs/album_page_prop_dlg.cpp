/*
 * Builds the two background dialogs on one base, which lays out the path field, its browse button,
 * OK and Cancel from a given top. Typing changes just the edit; accept() moves the text into
 * background_, which Background() hands to the caller, so a cancelled dialog still reports the
 * path it opened with.
 */
#include "dialogs/album_page_prop_dlg.h"

#include "uikit/dialog_units.h"
#include "uikit/field_ground.h"

namespace pagemoor {

CBackgroundPropDlg::CBackgroundPropDlg(const std::string& background, int width, int height,
                                       int top, QWidget* parent)
    : CRoundDialog(parent)
    , background_(background)
    , shown_(QString::fromStdString(background))
    , group_(new QGroupBox(this))
    , pathEdit_(new QLineEdit(shown_, this))
    , browse_(new CBrowseButton(this)) {
    browse_->setText(QStringLiteral("..."));
    browse_->SetMode(CBrowseButton::Image);
    browse_->UseFlatStyle(false);
    // Enter in the edit is OK, never the browse button.
    browse_->setAutoDefault(false);
    UseFieldGround(pathEdit_);
    auto* label = new QLabel(tr("Background image"), this);
    label->setBuddy(pathEdit_);

    const DialogUnits units(font());
    resize(units.X(width), units.Y(height));
    group_->setGeometry(units.Rect(12, top, 146, 40));
    // The path controls are siblings of the group box, not its children, so the box goes to the
    // bottom of the stack and cannot cover them.
    group_->lower();
    label->setGeometry(units.Rect(18, top + 10, 114, 8));
    pathEdit_->setGeometry(units.Rect(18, top + 22, 114, 12));
    browse_->setGeometry(units.Rect(134, top + 22, 16, 12));
    OkButton()->setGeometry(units.Rect(164, top + 4, 44, 14));
    CancelButton()->setGeometry(units.Rect(164, top + 24, 44, 14));
    setTabOrder(pathEdit_, browse_);
    setTabOrder(browse_, OkButton());
    setTabOrder(OkButton(), CancelButton());
    pathEdit_->setFocus();

    // asker_ is passed by reference and asked at each click, so a prompter set after construction
    // is still used.
    ConnectBrowseButton(browse_, pathEdit_, asker_);
}

void CBackgroundPropDlg::accept() {
    // A lone byte 0xE9 shows as U+FFFD and would come back as the three bytes EF BF BD if the
    // untouched text were stored.
    if (pathEdit_->text() != shown_) {
        background_ = pathEdit_->text().toStdString();
    }
    CRoundDialog::accept();
}

CAlbumPropDlg::CAlbumPropDlg(const std::string& background, QWidget* parent)
    : CBackgroundPropDlg(background, kWidth, kHeight, 20, parent)
    , warning_(new QLabel(tr("Warning: These options will apply to all pages."), this)) {
    setWindowTitle(tr("Album properties"));
    warning_->setGeometry(DialogUnits(font()).Rect(12, 7, 192, 8));
}

CPagePropDlg::CPagePropDlg(const std::string& background, QWidget* parent)
    : CBackgroundPropDlg(background, kWidth, kHeight, 8, parent) {
    setWindowTitle(tr("Page properties"));
}

}  // namespace pagemoor
