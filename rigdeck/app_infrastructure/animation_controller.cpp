/*
 * Restarts a linear move from the value in force on each animateTo call, then lets the clock's
 * frame callback drive it by elapsed time, not by frame count.
 */
#include "app_infrastructure/animation_controller.h"

#include <algorithm>

AnimationController::AnimationController(std::shared_ptr<AppClock> clock, double value)
    : _clock(std::move(clock)), _value(value)
{ }

void AnimationController::animateTo(double target, std::chrono::milliseconds duration)
{
    _from = _value;
    _target = target;
    _start = _clock->elapsed();
    // At least 1 ms, because frame() divides by it.
    _duration = std::max(duration, std::chrono::milliseconds(1));
    _frames = _clock->everyFrame([this] { frame(); });
}

void AnimationController::frame()
{
    const double t =
        std::min(1.0, static_cast<double>((_clock->elapsed() - _start).count()) / _duration.count());
    const bool done = t >= 1.0;
    _value = done ? _target : _from + (_target - _from) * t;
    if (done)
        _frames.reset();
    // Iterates over a copy, so a listener may add listeners meanwhile.
    for (const auto &listener : std::vector(_listeners))
        listener();
    if (done)
        for (const auto &listener : std::vector(_completed))
            listener();
}
