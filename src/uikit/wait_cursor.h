#pragma once

// The wait cursor over the whole application for as long as work runs on its thread: opening,
// building and printing an album.

#include <QApplication>
#include <QCursor>

namespace pagemoor {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace pagemoor
