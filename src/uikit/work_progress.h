#pragma once

// The progress of long work that runs on the user-interface thread, such as building an album
// from a folder or exporting one: a window-modal dialog that shows how far the work is, appears
// only when the work outlasts a delay, and takes the user's Cancel between two steps.

#include <QPointer>
#include <QProgressDialog>
#include <QString>

class QWidget;

namespace pagemoor {

class WorkProgress {
public:
    // The delay, in milliseconds, counts from now; the dialog is modal for `parent`'s window.
    WorkProgress(QWidget* parent, const QString& title, int delay);
    // Closes the dialog.
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    // Shows the text and `done` of `total` steps (the dialog appears once the delay has passed)
    // and lets the dialog repaint and take a click on Cancel. False once the user cancelled.
    bool Update(int done, int total, const QString& text);
    bool Cancelled() const;

    QProgressDialog* Dialog() const { return dialog_; }

private:
    QPointer<QProgressDialog> dialog_;
};

}  // namespace pagemoor
