#pragma once

#include "services/isolate_service/isolate_mailbox.h"
#include "services/isolate_service/isolate_worker.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <memory>
#include <vector>

// The main thread's handle on one pool worker: a thread with its own event loop (and its
// own network manager) that is created once and runs every piece of work handed to it.
// Calls return at once and keep their order. What a turn of the main thread's loop hands to
// the worker goes in one batch at the end of that turn, with one wake-up of the worker
// however many pieces of work a task started meanwhile.
class AppIsolate {
public:
    AppIsolate(const QString &debugName, IsolateWorker::ResultSink sink);
    // Closes the worker (if `close` has not) and waits for its thread to end.
    ~AppIsolate();
    AppIsolate(const AppIsolate &) = delete;
    AppIsolate &operator=(const AppIsolate &) = delete;

    void run(QString taskId, IsolateAction action);
    void abort(QString taskId);
    // Makes `call` on the worker's thread, in order with the runs and aborts.
    void call(std::function<void()> call);

    // Asks the worker to stop its running work and end; does not wait for it. Later calls
    // (and runs and aborts) do nothing.
    void close();

private:
    void send(IsolateTaskControlMessage message);
    void flush();

    QThread _thread;
    IsolateWorker *_worker; // lives on `_thread`, deleted when it ends
    std::unique_ptr<IsolateMailbox<IsolateTaskControlMessage>> _inbox;
    std::vector<IsolateTaskControlMessage> _outbox; // this turn's messages, not handed over yet
    QObject _flushContext;                          // ends the flush call still queued when this handle goes
    bool _closed = false;
};
