/*
 * Connects a browse button to its edit; the asker is held by reference and must be alive whenever
 * a click arrives.
 */
#include "dialogs/browse_field.h"

namespace pagemoor {

void ConnectBrowseButton(CBrowseButton* button, QLineEdit* edit, DialogAsker& asker) {
    QObject::connect(button, &QAbstractButton::clicked, edit, [button, edit, &asker] {
        button->SetPath(edit->text());
        edit->setText(button->Browse(asker.Get()));
    });
}

}  // namespace pagemoor
