#pragma once

// The ground of edits and lists on the black dialogs: a dark green that sets a field off from
// the dialog around it while its text keeps the program's bright green.

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace pagemoor {

inline QColor FieldGround() {
    return QColor(0, 48, 0);
}

// Gives the widget, and the fields inside it, the field ground.
inline void UseFieldGround(QWidget* widget) {
    QPalette fields = widget->palette();
    fields.setColor(QPalette::Base, FieldGround());
    widget->setPalette(fields);
}

}  // namespace pagemoor
