/*
 * Installs a Qt message handler for as long as the guard lives: a fatal message ends the process
 * with a readable text and a fixed status, messages of the qt.qpa categories are dropped, and the
 * rest go to the handler that was there before.
 */
#include "DisplayFailure.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QtMessageHandler& PreviousHandler() {
    static QtMessageHandler previous = nullptr;
    return previous;
}

void OnStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fputs("meresszim: A program nem indítható, mert nem érhető el grafikus "
                   "megjelenítő. Grafikus felületen indítsa, vagy képernyő nélküli gépen így: "
                   "xvfb-run -a meresszim\n",
                   stderr);
        // _Exit runs no destructors or atexit handlers and need not flush streams, so the text is
        // pushed out first.
        std::fflush(stderr);
        std::_Exit(DisplayFailureExitStatus);
    }
    // The platform plugin's own English explanation of the same failure.
    if (context.category != nullptr && std::strncmp(context.category, "qt.qpa", 6) == 0) {
        return;
    }
    if (QtMessageHandler previous = PreviousHandler()) {
        previous(type, context, text);
    }
}

} // namespace

DisplayFailureGuard::DisplayFailureGuard() {
    PreviousHandler() = qInstallMessageHandler(OnStartupMessage);
}

DisplayFailureGuard::~DisplayFailureGuard() {
    qInstallMessageHandler(PreviousHandler());
}
