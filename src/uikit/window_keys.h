#pragma once

// Windows whose shortcuts work from whichever of their controls has the focus watch every key
// press of the application. A key goes first to the control with the focus and then, while none
// takes it, to the controls around it: the window acts on its first delivery only, so that one
// press runs its command once.

class QEvent;
class QKeyEvent;
class QObject;
class QWidget;

namespace pagemoor {

// The key press when `event` is one, delivered for the first time inside `window`: to its control
// with the focus, or to the window itself when none has it. Null otherwise.
const QKeyEvent* FirstDeliveryKeyPress(const QWidget& window, const QObject* watched,
                                       const QEvent* event);

}  // namespace pagemoor
