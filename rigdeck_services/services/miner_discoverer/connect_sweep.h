#pragma once

#include "runtime/isolate/isolate_abort_signal.h"
#include "util/completer.h"

#include <QSocketNotifier>
#include <QTimer>
#include <QtGlobal>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Bare non-blocking TCP connects to many addresses at once on the calling thread, watched
// through one epoll descriptor: an address that refuses, or stays silent past the time-out,
// costs a descriptor for that long and nothing more (no socket object, no request, no error
// thrown), which is what most addresses of a scanned range do.
//
// All connects start at creation, each connection that opens goes to `connected` at once
// (during the creation too), and `finished` ends when every connect has opened, failed or timed
// out, or at once on the abort; the connects still waiting then are closed.
class ConnectSweep {
public:
    struct Target {
        quint32 ipCode;
        quint16 port;
    };
    // Called with the target's position and the open connection's descriptor, which it owns.
    using Connected = std::function<void(int position, int descriptor)>;

    // No time-out: the system's own.
    ConnectSweep(const std::vector<Target> &targets, std::optional<std::chrono::milliseconds> timeout,
                 const IsolateAbortSignal &abortSignal, Connected connected);
    ~ConnectSweep();
    ConnectSweep(const ConnectSweep &) = delete;
    ConnectSweep &operator=(const ConnectSweep &) = delete;

    QCoro::Task<void> finished() const;

private:
    void start(int position, const Target &target);
    void collectReady();
    void end();
    void closeWaiting();

    Connected _connected;
    std::vector<int> _waiting; // by position: the descriptor of a connect in progress, or -1
    int _epoll = -1;
    int _pending = 0;
    std::unique_ptr<QSocketNotifier> _ready;
    QTimer _timeout;
    Subscription _abortSubscription;
    Completer<void> _done;
};
