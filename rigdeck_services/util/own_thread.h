#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QPromise>
#include <functional>
#include <memory>
#include <thread>

// Starts `work` on a thread that `start` gives it (start(job) runs job there) and resumes the
// caller on its own thread with the result; an exception thrown by the work is rethrown to the
// awaiting caller. The work must capture copies only, and returns a value.
template <typename T, typename Start>
QCoro::Task<T> awaitElsewhere(std::function<T()> work, Start start)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    start([promise, work = std::move(work)] {
        try {
            promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    co_return co_await future;
}

// `work` on a thread of its own, left to end by itself: work that blocks for as long as another
// program wants (writing into a pipe whose reader stops reading) holds that thread only, never
// the caller's loop, a pool that others wait for, or the program's exit.
template <typename T>
QCoro::Task<T> onOwnThread(std::function<T()> work)
{
    return awaitElsewhere(std::move(work),
                          [](std::function<void()> job) { std::thread(std::move(job)).detach(); });
}
