#pragma once

#include "util/completer.h"
#include "util/streams/stream_subject.h"

#include <QCoro/QCoroTask>
#include <QTimer>
#include <chrono>
#include <concepts>
#include <functional>
#include <optional>

// What the wait needs of an abort signal: `onAbort(listener)` calls the listener once the
// signal fires (at once when it already has), until the subscription it returns is cancelled.
// The engine's IsolateAbortSignal is one.
template <typename S>
concept AbortSignalLike = requires(const S &signal, std::function<void()> listener)
{
    {
        signal.onAbort(listener)
        } -> std::same_as<Subscription>;
};

// co_await cancellableWait(duration, signal): true once `duration` has passed, false as soon as
// `signal` fires (on the next turn of the loop when it fired before). Without a signal it only
// waits. The timer is precise: a coarse one may stretch a short wait by 5 %.
template <AbortSignalLike Signal>
QCoro::Task<bool> cancellableWait(std::chrono::milliseconds duration, std::optional<Signal> signal)
{
    Completer<bool> done;
    auto settle = [done](bool elapsed) mutable {
        if (!done.isCompleted())
            done.complete(elapsed);
    };
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [settle]() mutable { settle(true); });
    Subscription aborted;
    if (signal)
        aborted = signal->onAbort([settle]() mutable { settle(false); });
    timer.start(duration);
    co_return co_await done.future();
}
