/*
 * The constructor places everything in dialog units, converted through the dialog's font, and
 * InitDialog later colours the two text labels white on black, once the base class has done its
 * own initialisation.
 */
#include "uikit/about_box.h"

#include "uikit/dialog_units.h"
#include "uikit/kit_icons.h"

namespace pagemoor {

CAboutDlg::CAboutDlg(QWidget* parent)
    : CRoundDialog(parent)
    , icon_(new QLabel(this))
    , name_(new CColorLabel(QStringLiteral("Pagemoor 1.5"), this))
    , line_(new CColorLabel(tr("Photo album editor"), this)) {
    setWindowTitle(tr("About Pagemoor"));
    const DialogUnits units(font());
    resize(units.X(kWidth), units.Y(kHeight));
    const QPixmap icon = LoadKitIcon(kProgramIcon);
    icon_->setPixmap(icon);
    // Only the position is converted from dialog units; the size is the pixmap's own in
    // device-independent pixels, so the label fits the icon.
    icon_->setGeometry(QRect(units.Point(15, 15), icon.deviceIndependentSize().toSize()));
    name_->setGeometry(units.Rect(48, 18, 163, 8));
    line_->setGeometry(units.Rect(48, 33, 101, 8));
    OkButton()->setGeometry(units.Rect(164, 30, 50, 14));
    CancelButton()->setGeometry(units.Rect(162, 48, 51, 7));
}

void CAboutDlg::InitDialog() {
    CRoundDialog::InitDialog();
    for (CColorLabel* label : {name_, line_}) {
        label->SetBackColour(Qt::black);
        label->SetTextColour(Qt::white);
    }
}

}  // namespace pagemoor
