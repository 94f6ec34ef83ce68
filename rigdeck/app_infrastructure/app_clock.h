#pragma once

#include <chrono>
#include <functional>
#include <memory>

// A pending call of a clock; dropping it cancels the call.
class ClockTimer {
public:
    virtual ~ClockTimer() = default;
};

// Time as the animations and delays of the window see it: a monotonic count since the clock
// began, one-off delayed calls and a call on every frame. The window runs on the system's;
// tests move a clock of their own by hand. Main thread only.
class AppClock {
public:
    virtual ~AppClock() = default;

    virtual std::chrono::milliseconds elapsed() const = 0;
    [[nodiscard]] virtual std::unique_ptr<ClockTimer> callAfter(std::chrono::milliseconds delay,
                                                                std::function<void()> callback) = 0;
    // Calls `callback` about sixty times a second.
    [[nodiscard]] virtual std::unique_ptr<ClockTimer> everyFrame(std::function<void()> callback) = 0;

    // The clock of the running application, shared by everything that asks.
    static std::shared_ptr<AppClock> system();
};
