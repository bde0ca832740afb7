#include "WaitCursor.h"

#include <QGuiApplication>

WaitCursor::WaitCursor() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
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
