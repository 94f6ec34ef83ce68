/*
 * Runs pooled work as coroutines on one thread's event loop. A run message registers an abort
 * controller under the task id and starts the work; its values and its outcome go out through the
 * sink, and the controller is removed at the end. Closing aborts what is still registered, and the
 * loop ends when the table is empty or the grace time is over. The table of controllers is thus
 * also the count of running work.
 */
#include "services/isolate_service/isolate_worker.h"

#include "device_api/http_client/device_connections.h"

#include <QNetworkAccessManager>
#include <QThread>
#include <QTimer>

namespace {
// One pointer per thread, so work finds its own worker's manager without being handed it.
thread_local QNetworkAccessManager *currentManager = nullptr;
}

IsolateWorker::IsolateWorker(ResultSink sink) : _sink(std::move(sink)) { }

IsolateWorker::~IsolateWorker()
{
    if (currentManager == _networkManager.get())
        currentManager = nullptr;
}

void IsolateWorker::start()
{
    // Made here and not in the constructor, because a QObject belongs to the thread that creates
    // it.
    _networkManager = std::make_unique<QNetworkAccessManager>();
    currentManager = _networkManager.get();
    _connections = std::make_unique<DeviceConnections>();
}

QNetworkAccessManager *IsolateWorker::currentNetworkManager()
{
    return currentManager;
}

void IsolateWorker::handle(IsolateTaskControlMessage message)
{
    switch (message.type) {
    case IsolateTaskControlMessageTypeEnum::run:
        run(std::move(message.taskId), std::move(message.action));
        break;
    case IsolateTaskControlMessageTypeEnum::abort:
        abort(message.taskId);
        break;
    case IsolateTaskControlMessageTypeEnum::call:
        message.call();
        break;
    case IsolateTaskControlMessageTypeEnum::closeIsolate:
        close();
        break;
    }
}

void IsolateWorker::run(QString taskId, IsolateAction action)
{
    IsolateAbortController controller;
    const auto signal = controller.signal();
    // Registered before the work starts, since work that never waits finishes inside runAction,
    // which removes the entry again.
    _abortControllers.insert(taskId, std::move(controller));
    runAction(std::move(taskId), std::move(action), signal);
}

void IsolateWorker::abort(const QString &taskId)
{
    // An id that is not found belongs to work that has already finished; the abort is then
    // ignored.
    if (auto found = _abortControllers.find(taskId); found != _abortControllers.end())
        found->abort();
}

void IsolateWorker::close()
{
    _closing = true;
    // Aborting lets work finish and unregister itself: walk a copy.
    for (auto controller : QHash(_abortControllers))
        controller.abort();
    // Bounds the wait for work that does not react to its abort signal. With this as context, the
    // timer is dropped if the worker goes first.
    QTimer::singleShot(closeGrace, this, [] { QThread::currentThread()->quit(); });
    // A worker without running work has no runAction left to end the loop, so it is checked here.
    quitWhenIdle();
}

// The parameters are taken by value so that the coroutine frame owns them: run returns at the
// first wait, and references would dangle after it.
QCoro::Task<void> IsolateWorker::runAction(QString taskId, IsolateAction action, IsolateAbortSignal signal)
{
    IsolateResultMessage message{.taskId = taskId};
    try {
        const IsolateSender<std::any> send = [sink = _sink, taskId](std::any value) {
            sink(
                {.taskId = taskId, .type = IsolateResultMessageTypeEnum::callback, .data = std::move(value)});
        };
        auto work = action(signal, send);
        message.data = co_await work;
        message.type = IsolateResultMessageTypeEnum::result;
    } catch (...) {
        message.type = IsolateResultMessageTypeEnum::error;
        message.error = std::current_exception();
    }
    // Must come before quitWhenIdle, or the last piece of work would still find itself in the
    // table and the loop would run on until the grace time ends.
    _abortControllers.remove(taskId);
    _sink(std::move(message));
    quitWhenIdle();
}

void IsolateWorker::quitWhenIdle()
{
    if (_closing && _abortControllers.isEmpty())
        QThread::currentThread()->quit();
}
