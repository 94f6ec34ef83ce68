#pragma once

#include "app_infrastructure/app_clock.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

// A value that moves linearly to a target over a duration, frame by frame on a clock, and
// tells its listeners after every change. When a move ends the frames stop before the
// listeners hear of the last value, so a listener that sees `isAnimating()` false knows the
// value stands still.
class AnimationController {
public:
    explicit AnimationController(std::shared_ptr<AppClock> clock, double value = 0);

    double value() const { return _value; }
    bool isAnimating() const { return static_cast<bool>(_frames); }

    // Moves from the current value to `target` in `duration`, replacing any move under way.
    void animateTo(double target, std::chrono::milliseconds duration);

    // Called after every change of the value; `completed` also after a move has ended.
    void addListener(std::function<void()> listener) { _listeners.push_back(std::move(listener)); }
    void addCompletedListener(std::function<void()> listener) { _completed.push_back(std::move(listener)); }

    AppClock &clock() const { return *_clock; }

private:
    void frame();

    std::shared_ptr<AppClock> _clock;
    double _value;
    double _from = 0;
    double _target = 0;
    std::chrono::milliseconds _start{0};
    std::chrono::milliseconds _duration{0};
    std::unique_ptr<ClockTimer> _frames;
    std::vector<std::function<void()>> _listeners;
    std::vector<std::function<void()>> _completed;
};
