/*
 * Picks out a key press by comparing the event's receiver with the window's focus widget, so later
 * deliveries to parent widgets give null.
 */
#include "uikit/window_keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace pagemoor {

const QKeyEvent* FirstDeliveryKeyPress(const QWidget& window, const QObject* watched,
                                       const QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return nullptr;
    }
    const QWidget* focused = window.focusWidget() != nullptr ? window.focusWidget() : &window;
    return watched == focused ? static_cast<const QKeyEvent*>(event) : nullptr;
}

}  // namespace pagemoor
