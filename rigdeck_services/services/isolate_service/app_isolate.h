#pragma once

#include "services/isolate_service/isolate_mailbox.h"
#include "services/isolate_service/isolate_worker.h"

#include <QString>
#include <QThread>
#include <memory>

// The main thread's handle on one pool worker: a thread with its own event loop (and its
// own network manager) that is created once and runs every piece of work handed to it.
// Calls hand a message to the worker's loop and return at once; they keep their order.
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

private:
    void send(IsolateTaskControlMessage message);

    QThread _thread;
    IsolateWorker *_worker; // lives on `_thread`, deleted when it ends
    std::unique_ptr<IsolateMailbox<IsolateTaskControlMessage>> _inbox;
    bool _closed = false;
};
