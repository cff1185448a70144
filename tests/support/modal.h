#pragma once

// Driving modal dialogs in tests: the action runs on the dialog as soon as it is shown, from
// within its own event loop, without sleeping.

#include <QApplication>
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

}  // namespace pagemoor::test
