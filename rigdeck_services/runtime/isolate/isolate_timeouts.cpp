/*
 * Serves many deadlines from one single-shot timer, armed for the earliest entry of a map ordered
 * by due time. When the timer fires, the due entries leave the map, the timer is armed for the
 * rest, and only then do the calls run.
 */
#include "runtime/isolate/isolate_timeouts.h"

#include <vector>

IsolateTimeouts::IsolateTimeouts()
{
    _timer.setSingleShot(true);
    _timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&_timer, &QTimer::timeout, [this] { expire(); });
}

// Never destroyed: deadlines may be pending while the process exits.
IsolateTimeouts &IsolateTimeouts::mainThread()
{
    static auto *const timeouts = new IsolateTimeouts;
    return *timeouts;
}

IsolateTimeouts::Handle IsolateTimeouts::add(std::chrono::milliseconds timeout,
                                             std::function<void()> onExpired)
{
    const auto wasFirst = _deadlines.empty() ? Clock::time_point::max() : _deadlines.begin()->first;
    auto handle = _deadlines.emplace(Clock::now() + timeout, std::move(onExpired));
    // With a deadline due in 50 ms, adding one of 80 ms leaves the timer alone, while one of 20 ms
    // restarts it.
    if (handle->first < wasFirst)
        arm();
    return handle;
}

void IsolateTimeouts::remove(Handle handle)
{
    // The timer stays armed for a removed first deadline; it then finds nothing due and re-arms.
    _deadlines.erase(handle);
}

void IsolateTimeouts::expire()
{
    std::vector<std::function<void()>> expired;
    const auto now = Clock::now();
    while (!_deadlines.empty() && _deadlines.begin()->first <= now) {
        expired.push_back(std::move(_deadlines.begin()->second));
        _deadlines.erase(_deadlines.begin());
    }
    // Arming comes before the calls, which run from the local list, so a call may add a deadline
    // without disturbing the loop over the map.
    arm();
    for (const auto &onExpired : expired)
        onExpired();
}

void IsolateTimeouts::arm()
{
    if (_deadlines.empty()) {
        _timer.stop();
        return;
    }
    // Rounded up, since a shorter wait would wake before the deadline: 2.3 ms left waits 3 ms. An
    // overdue deadline gives a negative wait, raised to 0 below.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(_deadlines.begin()->first - Clock::now());
    _timer.start(std::max(wait, std::chrono::milliseconds(0)));
}
