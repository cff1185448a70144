#include "dialogs/thumb_prop_dlg.h"

#include "uikit/dialog_units.h"

#include <algorithm>

namespace pagemoor {

CThumbPropDlg::CThumbPropDlg(CThumbObject* thumbnail, int pageCount, QWidget* parent)
    : CRoundDialog(parent)
    , thumbnail_(thumbnail)
    , group_(new QGroupBox(tr("Page thumbnail"), this))
    , pageIdEdit_(new CClampedSpinBox(this))
    , rotateEdit_(new CClampedSpinBox(this))
    , ratioEdit_(new CClampedSpinBox(this)) {
    setWindowTitle(tr("Page thumbnail"));
    if (thumbnail_ != nullptr) {
        pageId_ = thumbnail_->ID;
        ratio_ = thumbnail_->Ratio;
        rotate_ = thumbnail_->Rotate;
    }

    const DialogUnits units(font());
    resize(units.X(kWidth), units.Y(kHeight));
    group_->setGeometry(units.Rect(12, 8, 104, 74));
    const struct {
        CClampedSpinBox* edit;
        QString label;
        int top;
    } rows[] = {{pageIdEdit_, tr("Page ID"), 22},
                {rotateEdit_, tr("Rotate angle"), 40},
                {ratioEdit_, tr("Ratio"), 58}};
    for (const auto& row : rows) {
        auto* label = new QLabel(row.label, this);
        label->setGeometry(units.Rect(18, row.top + 2, 48, 8));
        label->setBuddy(row.edit);
        row.edit->setGeometry(units.Rect(68, row.top, 36, 12));
    }
    auto* percent = new QLabel(QStringLiteral("%"), this);
    percent->setGeometry(units.Rect(106, 60, 8, 8));
    OkButton()->setGeometry(units.Rect(122, 24, 40, 14));
    CancelButton()->setGeometry(units.Rect(122, 46, 40, 14));

    // An album always has a page; the range still holds a number when it has none.
    pageIdEdit_->setRange(1, std::max(pageCount, 1));
    rotateEdit_->setRange(0, 360);
    ratioEdit_->setRange(1, 100);
    // A value outside its range (a thumbnail of a page since deleted) shows as the bound it
    // passed, which OK then writes.
    pageIdEdit_->setValue(pageId_);
    rotateEdit_->setValue(rotate_);
    ratioEdit_->setValue(ratio_);
    setTabOrder(pageIdEdit_, rotateEdit_);
    setTabOrder(rotateEdit_, ratioEdit_);
    setTabOrder(ratioEdit_, OkButton());
    setTabOrder(OkButton(), CancelButton());
    pageIdEdit_->setFocus();
}

void CThumbPropDlg::accept() {
    // An edit the user emptied keeps the number it showed before.
    for (CClampedSpinBox* edit : {pageIdEdit_, rotateEdit_, ratioEdit_}) {
        edit->interpretText();
    }
    pageId_ = pageIdEdit_->value();
    rotate_ = rotateEdit_->value();
    ratio_ = ratioEdit_->value();
    if (thumbnail_ != nullptr) {
        thumbnail_->ID = pageId_;
        thumbnail_->Ratio = ratio_;
        thumbnail_->Rotate = rotate_;
    }
    CRoundDialog::accept();
}

}  // namespace pagemoor
