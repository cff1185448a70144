#pragma once

// A path field of the editor's dialogs: an edit and its "..." button, which asks for a picture
// file or a folder through the dialog's prompter and puts the choice into the edit.

#include "uikit/dialog_prompter.h"
#include "uikit/small_controls.h"

#include <QLineEdit>

namespace pagemoor {

// A click on the button asks for a file or folder in the button's mode and puts the path
// chosen into the edit. The question starts from the edit's text, so a cancelled one leaves the
// edit as the user left it rather than bringing back an earlier choice or emptying it.
void ConnectBrowseButton(CBrowseButton* button, QLineEdit* edit, DialogAsker& asker);

}  // namespace pagemoor
