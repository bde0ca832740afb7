/*
 * Release clears held_ first, so the destructor after an early Release does not restore the cursor
 * twice.
 */
#include "WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

WaitCursor::WaitCursor() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    held_ = true;
}

WaitCursor::~WaitCursor() {
    Release();
}

void WaitCursor::Release() {
    if (held_) {
        held_ = false;
        QGuiApplication::restoreOverrideCursor();
    }
}
