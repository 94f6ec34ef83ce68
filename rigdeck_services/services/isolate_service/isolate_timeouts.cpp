/*
 * Keeps deadlines sorted in a multimap and arms one single-shot timer for the earliest. Adding an
 * earlier deadline re-arms it; when it fires, the due entries leave the map, the timer is set for
 * the next one, and only then are the ids reported.
 */
#include "services/isolate_service/isolate_timeouts.h"

#include <vector>

IsolateTimeouts::IsolateTimeouts(std::function<void(const QString &)> onExpired)
    : _onExpired(std::move(onExpired))
{
    _timer.setSingleShot(true);
    _timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&_timer, &QTimer::timeout, [this] { expire(); });
}

IsolateTimeouts::Handle IsolateTimeouts::add(const QString &taskId, std::chrono::milliseconds timeout)
{
    // An empty map counts as the latest possible time, so the first deadline added arms the timer.
    const auto wasFirst = _deadlines.empty() ? Clock::time_point::max() : _deadlines.begin()->first;
    auto handle = _deadlines.emplace(Clock::now() + timeout, taskId);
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
    // The ids are collected before any callback runs, so a callback may add deadlines without
    // disturbing this loop. Handles of the collected entries are invalid from here on.
    std::vector<QString> expired;
    const auto now = Clock::now();
    while (!_deadlines.empty() && _deadlines.begin()->first <= now) {
        expired.push_back(std::move(_deadlines.begin()->second));
        _deadlines.erase(_deadlines.begin());
    }
    arm();
    for (const auto &taskId : expired)
        _onExpired(taskId);
}

void IsolateTimeouts::arm()
{
    if (_deadlines.empty()) {
        _timer.stop();
        return;
    }
    // Rounded up so that the timer does not fire just before the deadline: 0.4 ms left waits 1 ms,
    // not 0. A deadline already past gives a negative wait, which becomes 0.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(_deadlines.begin()->first - Clock::now());
    _timer.start(std::max(wait, std::chrono::milliseconds(0)));
}
