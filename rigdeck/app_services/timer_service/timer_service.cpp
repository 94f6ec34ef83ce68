/*
 * Runs periodic callbacks from a single one-second timer. Handlers are grouped by period, and each
 * timeout derives its tick number from the time elapsed since the start, not from a count of
 * timeouts, so delays do not add up.
 */
#include "app_services/timer_service/timer_service.h"

#include "util/uncaught_error.h"

#include <algorithm>

namespace {
std::unique_ptr<TimerService> &processTimer()
{
    static std::unique_ptr<TimerService> timer;
    return timer;
}
} // namespace

TimerService::TimerService()
{
    _timer.setInterval(1000);
    // The tick number is elapsed time cut to whole seconds, so precision matters: a timeout at
    // 1.98 s would count as tick 1.
    _timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&_timer, &QTimer::timeout, [this] { tick(_started.elapsed() / 1000); });
    _started.start();
    _timer.start();
}

TimerService &TimerService::initialize()
{
    if (!processTimer())
        processTimer() = std::make_unique<TimerService>();
    return *processTimer();
}

void TimerService::dispose()
{
    processTimer().reset();
}

TimerService *TimerService::instance()
{
    return processTimer().get();
}

TimerService::Handle TimerService::addHandler(std::function<void()> callback, int period)
{
    // `removeHandler` raises the period in the same way, so a handler added with period 0 is found
    // again under 1.
    period = std::max(period, 1);
    auto found = std::ranges::find(_periods, period, &Period::seconds);
    if (found == _periods.end())
        found = _periods.insert(_periods.end(), Period{period, {}});
    found->handlers.push_back({++_nextHandle, std::move(callback)});
    return _nextHandle;
}

// The period must be the one given to `addHandler`, as only that group is searched; an unknown
// handle or period changes nothing.
void TimerService::removeHandler(Handle handle, int period)
{
    const auto found = std::ranges::find(_periods, std::max(period, 1), &Period::seconds);
    if (found != _periods.end())
        std::erase_if(found->handlers, [handle](const Handler &handler) { return handler.handle == handle; });
}

void TimerService::tick(long long n)
{
    // A handler may add or remove handlers: run those registered when the tick began.
    std::vector<std::function<void()>> due;
    // Tick 120 runs the periods 1, 60 and 120, but not 3600.
    for (const auto &period : _periods)
        if (n % period.seconds == 0)
            for (const auto &handler : period.handlers)
                due.push_back(handler.callback);
    for (const auto &callback : due) {
        // Caught one by one, so that a handler that throws does not keep the later ones from
        // running.
        try {
            callback();
        } catch (...) {
            reportUncaughtError("Timer handler", std::current_exception());
        }
    }
}
