/*
 * Passes runs, aborts and calls to one worker thread in batches. `send` gathers them in `_outbox`
 * and the first of a batch queues `flush`, which posts them all to the worker's mailbox. `close`
 * posts the remainder itself, and from then on nothing is sent.
 */
#include "services/isolate_service/app_isolate.h"

AppIsolate::AppIsolate(const QString &debugName, IsolateWorker::ResultSink sink)
    : _worker(new IsolateWorker(std::move(sink))),
      _inbox(std::make_unique<IsolateMailbox<IsolateTaskControlMessage>>(
          _worker,
          [worker = _worker](IsolateTaskControlMessage message) { worker->handle(std::move(message)); }))
{
    _thread.setObjectName(debugName);
    _worker->moveToThread(&_thread);
    QObject::connect(&_thread, &QThread::started, _worker, &IsolateWorker::start);
    // The worker has no parent, as `moveToThread` requires, so the thread's end is what deletes
    // it.
    QObject::connect(&_thread, &QThread::finished, _worker, &QObject::deleteLater);
    _thread.start();
}

AppIsolate::~AppIsolate()
{
    close();
    // A QThread must not be destroyed while it is still running.
    _thread.wait();
}

void AppIsolate::send(IsolateTaskControlMessage message)
{
    // Once closed, the worker may end and go away at any moment.
    if (_closed)
        return;
    // Three runs in one turn queue one flush: only the first finds the outbox empty.
    if (_outbox.empty())
        QMetaObject::invokeMethod(
            &_flushContext, [this] { flush(); }, Qt::QueuedConnection);
    _outbox.push_back(std::move(message));
}

void AppIsolate::flush()
{
    if (!_outbox.empty() && !_closed)
        _inbox->post(std::exchange(_outbox, {}));
}

void AppIsolate::run(QString taskId, IsolateAction action)
{
    send({.taskId = std::move(taskId),
          .type = IsolateTaskControlMessageTypeEnum::run,
          .action = std::move(action)});
}

void AppIsolate::abort(QString taskId)
{
    send({.taskId = std::move(taskId), .type = IsolateTaskControlMessageTypeEnum::abort});
}

void AppIsolate::call(std::function<void()> call)
{
    send({.type = IsolateTaskControlMessageTypeEnum::call, .call = std::move(call)});
}

void AppIsolate::close()
{
    if (_closed)
        return;
    // Goes behind messages still waiting for their flush, so the worker gets those first; the
    // queued flush then finds nothing to post.
    _outbox.push_back({.type = IsolateTaskControlMessageTypeEnum::closeIsolate});
    _inbox->post(std::exchange(_outbox, {}));
    _closed = true;
}
