#pragma once

// Typing into a dialog's edit in tests, as a user does.

#include <QString>
#include <QTest>
#include <QWidget>

namespace pagemoor::test {

// Replaces the whole text of the edit by typing, as a user who selects it all and types.
inline void TypeInto(QWidget* edit, const QString& keys) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, keys);
}

}  // namespace pagemoor::test
