#pragma once

// Driving modal dialogs in tests: the action runs on the dialog as soon as it is shown, from
// within its own event loop, without sleeping.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace pagemoor::test {

template <typename Dialog>
void WhenShown(std::function<void(Dialog*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start();
}

// Clicks the button, whose pop-up menu opens, and clicks the item of the command there. False
// when the menu has no such item (the menu is closed again).
inline bool ChooseFromPopupMenu(QAbstractButton* button, int command) {
    bool chosen = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible()) {
            return;
        }
        poll.stop();
        for (QAction* action : menu->actions()) {
            if (action->data().toInt() == command) {
                chosen = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        menu->close();
    });
    poll.start();
    QTest::mouseClick(button, Qt::LeftButton);
    return chosen;
}

}  // namespace pagemoor::test
