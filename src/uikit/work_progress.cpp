#include "uikit/work_progress.h"

#include <QCoreApplication>

namespace pagemoor {

WorkProgress::WorkProgress(QWidget* parent, const QString& title, int delay)
    : dialog_(new QProgressDialog(QString(), QProgressDialog::tr("Cancel"), 0, 0, parent)) {
    dialog_->setWindowTitle(title);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(delay);
    // The dialog stays up until the work ends, also when the last step is shown.
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    // The delay is measured from the first value shown, which is this one.
    dialog_->setValue(0);
}

WorkProgress::~WorkProgress() {
    delete dialog_.data();
}

bool WorkProgress::Update(int done, int total, const QString& text) {
    if (dialog_ == nullptr) {
        return false;
    }
    dialog_->setMaximum(total);
    dialog_->setLabelText(text);
    dialog_->setValue(done);
    // The dialog runs the waiting events itself only from its second value on; without this the
    // first step shown would neither paint nor see a click on Cancel.
    if (dialog_->isVisible()) {
        QCoreApplication::processEvents();
    }
    return !Cancelled();
}

bool WorkProgress::Cancelled() const {
    return dialog_ == nullptr || dialog_->wasCanceled();
}

}  // namespace pagemoor
