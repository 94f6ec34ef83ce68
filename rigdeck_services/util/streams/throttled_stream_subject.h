#pragma once

#include "util/streams/stream_subject.h"
#include "util/streams/throttle_timer.h"

#include <chrono>
#include <memory>
#include <utility>

// A StreamSubject that bounds how often it publishes: the first value after a quiet period
// is published at once; while values keep coming, at most one (the latest) is published at
// the end of each throttle period and the others are dropped. `value()` is the last value
// published, so it lags behind `add` during a period.
//
// Lives on a thread with an event loop; its timer captures `this`, so it does not move.
template <typename T>
class ThrottledStreamSubject : public StreamSubject<T> {
public:
    ThrottledStreamSubject(T seed, std::chrono::milliseconds throttleDuration)
        : ThrottledStreamSubject(std::move(seed), std::make_unique<QtThrottleTimer>(throttleDuration))
    { }
    // Periods measured by `periodTimer`, which the subject owns.
    ThrottledStreamSubject(T seed, std::unique_ptr<ThrottleTimer> periodTimer)
        : StreamSubject<T>(seed), _lastValue(std::move(seed)), _timer(std::move(periodTimer))
    {
        _timer->onTimeout([this] { throttledUpdate(); });
    }
    ThrottledStreamSubject(ThrottledStreamSubject &&) = delete;

    void add(T value) override
    {
        if (this->isClosed())
            return;
        _lastValue = std::move(value);
        publishOrWait();
    }

    void close() override
    {
        _timer->stop();
        StreamSubject<T>::close();
    }

private:
    void publishOrWait()
    {
        if (_timer->isActive()) {
            _pending = true;
            return;
        }
        _pending = false;
        // A published value is not needed here again: another is added before the next one.
        this->publish(std::move(_lastValue));
        _timer->start();
    }

    void throttledUpdate()
    {
        if (_pending)
            publishOrWait();
    }

    T _lastValue;
    bool _pending = false;
    std::unique_ptr<ThrottleTimer> _timer;
};
