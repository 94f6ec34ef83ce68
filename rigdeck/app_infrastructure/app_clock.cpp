/*
 * Implements the application clock on Qt timers. Delayed calls and frame calls both create the
 * same timer wrapper, single-shot or repeating, and the caller's ownership of it keeps the
 * callback pending. Elapsed time counts from the clock's construction.
 */
#include "app_infrastructure/app_clock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

class QtClockTimer : public ClockTimer {
public:
    QtClockTimer(std::chrono::milliseconds interval, bool repeat, std::function<void()> callback)
    {
        _timer.setSingleShot(!repeat);
        _timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&_timer, &QTimer::timeout, std::move(callback));
        _timer.start(interval);
    }

private:
    QTimer _timer;
};

class SystemClock : public AppClock {
public:
    SystemClock() { _started.start(); }

    std::chrono::milliseconds elapsed() const override
    {
        return std::chrono::milliseconds(_started.elapsed());
    }

    std::unique_ptr<ClockTimer> callAfter(std::chrono::milliseconds delay,
                                          std::function<void()> callback) override
    {
        return std::make_unique<QtClockTimer>(delay, false, std::move(callback));
    }

    std::unique_ptr<ClockTimer> everyFrame(std::function<void()> callback) override
    {
        // 16 ms between calls gives about 62 a second.
        return std::make_unique<QtClockTimer>(std::chrono::milliseconds(16), true, std::move(callback));
    }

private:
    QElapsedTimer _started;
};

} // namespace

std::shared_ptr<AppClock> AppClock::system()
{
    // Built on the first call, so elapsed() counts from then; later callers share it.
    static const auto clock = std::make_shared<SystemClock>();
    return clock;
}
