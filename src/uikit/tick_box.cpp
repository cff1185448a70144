#include "uikit/tick_box.h"

#include <QColor>

namespace pagemoor {

CSkinButton* MakeTickBox(const QString& text, QWidget* parent) {
    auto* box = new CSkinButton(parent);
    box->setText(text);
    box->MakeCheckButton();
    box->UseFlatStyle(false);
    box->SetStateColor(CSkinButton::BackActive, QColor(0, 110, 0));
    box->SetStateColor(CSkinButton::ForeActive, Qt::white);
    // Enter in the dialog is OK, never a tick.
    box->setAutoDefault(false);
    return box;
}

}  // namespace pagemoor
