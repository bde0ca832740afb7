/*
 * Turns a signal into a call of onSignal_ outside the handler. The constructor sets up the pipe
 * and its notifier before it installs the handlers, so an early byte already has a reader. The
 * pipe's descriptors are shared by the whole file because a signal handler is given no object.
 */
#include "SignalExit.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int HandledSignals[] = {SIGTERM, SIGINT, SIGHUP};
int WakeFds[2] = {-1, -1};

void OnSignal(int) {
    // The handler can interrupt code between a failed call and its look at errno, so write() must
    // not leave its own error there.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(WakeFds[1], &byte, 1);
    errno = saved;
}

} // namespace

SignalExit::SignalExit(std::function<void()> onSignal, QObject* parent)
    : QObject(parent)
    , onSignal_(std::move(onSignal)) {
    if (::pipe2(WakeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    notifier_ = new QSocketNotifier(WakeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SignalExit::Received);
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // The handler goes after its first use: a program that does not end then can still be
    // ended by a second signal.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigset_t handled;
    sigemptyset(&handled);
    for (const int signal : HandledSignals) {
        sigaction(signal, &action, nullptr);
        sigaddset(&handled, signal);
    }
    // A signal that arrived while the starter kept it blocked is delivered now.
    sigprocmask(SIG_UNBLOCK, &handled, nullptr);
}

SignalExit::~SignalExit() {
    if (notifier_ == nullptr) {
        return;
    }
    // The default actions return before the pipe closes; otherwise a late signal would write to a
    // closed or reused descriptor.
    for (const int signal : HandledSignals) {
        std::signal(signal, SIG_DFL);
    }
    delete notifier_;
    ::close(WakeFds[0]);
    ::close(WakeFds[1]);
    WakeFds[0] = WakeFds[1] = -1;
}

void SignalExit::Received() {
    char bytes[16];
    // The read end does not block, so the loop stops once the pipe is empty instead of hanging the
    // GUI thread.
    while (::read(WakeFds[0], bytes, sizeof bytes) > 0) {
    }
    if (onSignal_) {
        onSignal_();
    }
}

#else

SignalExit::SignalExit(std::function<void()> onSignal, QObject* parent)
    : QObject(parent)
    , onSignal_(std::move(onSignal)) {}

SignalExit::~SignalExit() = default;

void SignalExit::Received() {}

#endif
