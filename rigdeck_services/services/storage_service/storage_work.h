#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <functional>
#include <memory>

// Runs blocking data-file work (file reads and writes, JSON encoding) off the main thread
// and resumes the caller on its own thread with the result. The work must capture copies
// only. An exception thrown by the work is rethrown to the awaiting caller.
//
// This is the one place that decides where data-file work runs: a thread of Qt's global
// pool, so that the pending writes finish even while the application shuts down.
template <typename T>
QCoro::Task<T> runStorageWork(std::function<T()> work)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)] {
        try {
            promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    co_return co_await future;
}
