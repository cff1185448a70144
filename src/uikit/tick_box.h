#pragma once

// A check box of the black dialogs: a skinned button that stays pressed while it is ticked, in a
// green face of its own then, so that the choice shows on the black ground.

#include "uikit/skin_button.h"

#include <QString>

class QWidget;

namespace pagemoor {

CSkinButton* MakeTickBox(const QString& text, QWidget* parent);

}  // namespace pagemoor
