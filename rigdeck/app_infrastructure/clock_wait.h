#pragma once

#include "app_infrastructure/app_clock.h"
#include "util/cancellable_wait.h"
#include "util/completer.h"

#include <QCoro/QCoroTask>
#include <chrono>
#include <memory>

// co_await clockWait(clock, duration, signal): true once `duration` has passed on `clock`, false
// as soon as `signal` fires (at once when it fired before). The wait's timer is dropped with
// it, so a stopped wait leaves nothing behind on the clock.
template <AbortSignalLike Signal>
QCoro::Task<bool> clockWait(std::shared_ptr<AppClock> clock, std::chrono::milliseconds duration,
                            Signal signal)
{
    Completer<bool> done;
    auto settle = [done](bool elapsed) mutable {
        if (!done.isCompleted())
            done.complete(elapsed);
    };
    const Subscription aborted = signal.onAbort([settle]() mutable { settle(false); });
    const auto timer = clock->callAfter(duration, [settle]() mutable { settle(true); });
    co_return co_await done.future();
}
