#pragma once

// Running the image editor's picture commands as a user does: the command opens its real
// dialog, the test types into it and clicks its buttons from within the dialog's own loop, and
// a scripted prompter answers the messages.

#include "imageeditor/image_commands.h"
#include "imageeditor/parameter_dialogs.h"
#include "platform/prompter.h"
#include "support/modal.h"
#include "uikit/small_controls.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

namespace pagemoor::test {

// Replaces the whole text of the edit by typing, as a user who selects it all and types.
inline void TypeInto(QLineEdit* edit, const QString& keys) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, keys);
}

inline void ClickOk(CParameterDlg* dialog) {
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
}

inline void ClickCancel(CParameterDlg* dialog) {
    QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
}

// What a command run did.
struct CommandRun {
    bool result = false;
    int changes = 0;           // calls of beforeChange
    bool dialogShown = false;  // the action ran on a parameter dialog
};

// Runs the command on the picture; when it opens a parameter dialog, `act` drives it (the
// default clicks OK). The noise comes from `context`.
inline CommandRun RunCommand(int command, CxImage& image, Prompter& prompter,
                             OperationContext& context,
                             std::function<void(CParameterDlg*)> act = ClickOk,
                             std::function<void()> beforeChange = {}) {
    CommandRun run;
    // Only a dialog that will open is waited for: a waiter left behind would act on the next.
    const ImageCommand* found = FindImageCommand(command);
    if (found != nullptr && found->hasDialog && image.IsValid()) {
        WhenShown<CParameterDlg>([&run, act](CParameterDlg* dialog) {
            run.dialogShown = true;
            act(dialog);
        });
    }
    run.result = RunImageCommandWithContext(
        command, image, nullptr, prompter,
        [&] {
            ++run.changes;
            if (beforeChange) {
                beforeChange();
            }
        },
        context);
    return run;
}

// Records, and rejects, every modal dialog that opens while it lives.
class ModalWatch {
public:
    ModalWatch() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened_.append(QString::fromLatin1(modal->metaObject()->className()));
                if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                    dialog->reject();
                }
            }
        });
        timer_.start();
    }

    const QStringList& opened() const { return opened_; }

private:
    QTimer timer_;
    QStringList opened_;
};

}  // namespace pagemoor::test
