#pragma once

#include "services/isolate_service/isolate_worker.h"

#include <QString>
#include <QThread>

// The main thread's handle on one pool worker: a thread with its own event loop (and its
// own network manager) that is created once and runs every piece of work handed to it.
// Calls post to the worker's loop and return at once, so they keep their order per worker.
class AppIsolate {
public:
    AppIsolate(const QString &debugName, IsolateWorker::ResultSink sink);
    // Closes the worker (if `close` has not) and waits for its thread to end.
    ~AppIsolate();
    AppIsolate(const AppIsolate &) = delete;
    AppIsolate &operator=(const AppIsolate &) = delete;

    void run(QString taskId, IsolateAction action);
    void abort(QString taskId);

    // Asks the worker to stop its running work and end; does not wait for it. Later calls
    // (and runs and aborts) do nothing.
    void close();

    // How long a closing worker waits for its aborted work to wind down.
    static constexpr std::chrono::milliseconds closeGrace{1000};

private:
    template <typename Call>
    void post(Call call);

    QThread _thread;
    IsolateWorker *_worker; // lives on `_thread`, deleted when it ends
    bool _closed = false;
};
