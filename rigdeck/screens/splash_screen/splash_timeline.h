#pragma once

#include "app_infrastructure/animation_controller.h"

#include <functional>
#include <memory>

// The splash screen's time line: from its start the value runs linearly from 0 to 0.8 in
// 1.9 s and holds there until the services are configured; once it stands still with the
// services configured, 2/3 s later it runs to 1.0 in 1 s, and reaching exactly 1.0 completes
// the splash. So a splash lasts at least 3.57 s, and ends 1.67 s after the services are
// configured when that is later than 1.9 s after its start. Dropping the time line cancels
// every pending step.
class SplashTimeline {
public:
    static constexpr std::chrono::milliseconds firstRun{1900};
    static constexpr double holdValue = 0.8;
    static constexpr std::chrono::microseconds finishDelay{666666};
    static constexpr std::chrono::milliseconds finishRun{1000};

    SplashTimeline(std::shared_ptr<AppClock> clock, bool servicesConfigured,
                   std::function<void()> onComplete);

    // The splash's view was given a new services-configured value.
    void setServicesConfigured(bool configured);

    double value() const { return _controller.value(); }
    AnimationController &controller() { return _controller; }

private:
    // Schedules the final run once the value stands still with the services configured.
    void check();

    AnimationController _controller;
    bool _servicesConfigured;
    std::function<void()> _onComplete;
    std::unique_ptr<ClockTimer> _finish;
};
