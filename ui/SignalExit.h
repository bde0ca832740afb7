// SIGTERM, SIGINT and SIGHUP (a logout or shutdown, Ctrl+C or a closed terminal) end the
// program the way the window's close button does, so that an open measurement log is closed
// properly. The signal handler only writes a byte to a pipe; the GUI thread does the rest
// from its event loop. The same signal a second time ends the program at once. Elsewhere
// than on Unix this does nothing.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

class SignalExit final : public QObject {
public:
    // One per program; `onSignal` runs on the GUI thread.
    explicit SignalExit(std::function<void()> onSignal, QObject* parent = nullptr);
    ~SignalExit() override;

private:
    void Received();

    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};
