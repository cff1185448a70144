#include "dialogs/browse_field.h"

#include "uikit/dialog_prompter.h"

namespace pagemoor {

Prompter& DialogAsker::Get() {
    if (prompter_ != nullptr) {
        return *prompter_;
    }
    if (!own_) {
        own_ = std::make_unique<DialogPrompter>(owner_);
    }
    return *own_;
}

void ConnectBrowseButton(CBrowseButton* button, QLineEdit* edit, DialogAsker& asker) {
    QObject::connect(button, &QAbstractButton::clicked, edit, [button, edit, &asker] {
        button->SetPath(edit->text());
        edit->setText(button->Browse(asker.Get()));
    });
}

}  // namespace pagemoor
