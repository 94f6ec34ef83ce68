/*
 * Plays the splash as two runs of one controller; both the controller's ticks and a new configured
 * flag lead to check(), which alone decides on the second run.
 */
#include "screens/splash_screen/splash_timeline.h"

SplashTimeline::SplashTimeline(std::shared_ptr<AppClock> clock, bool servicesConfigured,
                               std::function<void()> onComplete)
    : _controller(std::move(clock)), _servicesConfigured(servicesConfigured),
      _onComplete(std::move(onComplete))
{
    _controller.addListener([this] { check(); });
    _controller.addCompletedListener([this] {
        if (_controller.value() == 1.0 && _onComplete)
            _onComplete();
    });
    _controller.animateTo(holdValue, firstRun);
}

void SplashTimeline::setServicesConfigured(bool configured)
{
    _servicesConfigured = configured;
    if (!_controller.isAnimating())
        check();
}

void SplashTimeline::check()
{
    // _finish is not cleared once set, so it also marks the final run as already scheduled.
    if (!_servicesConfigured || _controller.isAnimating() || _finish || _controller.value() >= 1.0)
        return;
    // The cast truncates 666666 µs to 666 ms.
    _finish =
        _controller.clock().callAfter(std::chrono::duration_cast<std::chrono::milliseconds>(finishDelay),
                                      [this] { _controller.animateTo(1.0, finishRun); });
}
