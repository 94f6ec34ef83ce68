#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <utility>

// The end of a throttle period: a single-shot timer that calls back once its period has run.
// The program runs on Qt's timers; a test ends a period itself.
class ThrottleTimer {
public:
    virtual ~ThrottleTimer() = default;
    // The call at the end of every period; set once, before the first start.
    virtual void onTimeout(std::function<void()> callback) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// A precise single-shot QTimer, so that a period never ends early. Lives on a thread with an
// event loop.
class QtThrottleTimer : public ThrottleTimer {
public:
    explicit QtThrottleTimer(std::chrono::milliseconds period)
    {
        _timer.setSingleShot(true);
        _timer.setTimerType(Qt::PreciseTimer);
        _timer.setInterval(period);
    }
    void onTimeout(std::function<void()> callback) override
    {
        QObject::connect(&_timer, &QTimer::timeout, std::move(callback));
    }
    void start() override { _timer.start(); }
    void stop() override { _timer.stop(); }
    bool isActive() const override { return _timer.isActive(); }

private:
    QTimer _timer;
};
