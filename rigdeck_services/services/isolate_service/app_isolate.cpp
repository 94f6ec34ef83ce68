#include "services/isolate_service/app_isolate.h"

AppIsolate::AppIsolate(const QString &debugName, IsolateWorker::ResultSink sink)
    : _worker(new IsolateWorker(std::move(sink)))
{
    _thread.setObjectName(debugName);
    _worker->moveToThread(&_thread);
    QObject::connect(&_thread, &QThread::started, _worker, &IsolateWorker::start);
    QObject::connect(&_thread, &QThread::finished, _worker, &QObject::deleteLater);
    _thread.start();
}

AppIsolate::~AppIsolate()
{
    close();
    _thread.wait();
}

template <typename Call>
void AppIsolate::post(Call call)
{
    // Once closed, the worker may end and go away at any moment.
    if (_closed)
        return;
    QMetaObject::invokeMethod(_worker, [worker = _worker, call = std::move(call)]() mutable { call(*worker); },
                              Qt::QueuedConnection);
}

void AppIsolate::run(QString taskId, IsolateAction action)
{
    post([taskId = std::move(taskId), action = std::move(action)](IsolateWorker &worker) mutable {
        worker.run(std::move(taskId), std::move(action));
    });
}

void AppIsolate::abort(QString taskId)
{
    post([taskId = std::move(taskId)](IsolateWorker &worker) { worker.abort(taskId); });
}

void AppIsolate::close()
{
    post([](IsolateWorker &worker) { worker.close(closeGrace); });
    _closed = true;
}
