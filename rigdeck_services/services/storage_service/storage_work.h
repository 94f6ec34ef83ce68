#pragma once

#include "services/isolate_service/isolate_service.h"
#include "util/own_thread.h"

#include <QCoro/QCoroTask>
#include <QThreadPool>
#include <functional>

// Runs blocking data-file work (file reads and writes, JSON encoding) off the main thread
// and resumes the caller on its own thread with the result. The work must capture copies
// only. An exception thrown by the work is rethrown to the awaiting caller.
//
// This is the one place that decides where data-file work runs: in the worker pool while it
// exists, with its default time-out; before the pool starts (the files are read before any
// service) and after it has gone, on a thread of Qt's global pool, so that a save is never
// lost for want of a worker.
template <typename T>
QCoro::Task<T> runStorageWork(std::function<T()> work)
{
    if (IsolateService::exists()) {
        const IsolateResult<T> pooled = IsolateService::instance().runIsolatedTask(
            [work = std::move(work)](IsolateAbortSignal, IsolateSender<std::monostate>) -> QCoro::Task<T> {
                co_return work();
            });
        co_return co_await pooled;
    }
    auto running = awaitElsewhere(std::move(work), [](std::function<void()> job) {
        QThreadPool::globalInstance()->start(std::move(job));
    });
    co_return co_await std::move(running);
}
