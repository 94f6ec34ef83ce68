#pragma once

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

namespace testing_support {

// Runs the event loop until `done` holds or `timeout` passes; returns whether it held.
bool waitUntil(const std::function<bool()> &done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Runs the event loop for `duration` (timers and queued calls fire meanwhile).
void spin(std::chrono::milliseconds duration);

// Runs the event loop until `value()` has read the same for `quiet` (an animation or a layout
// pass is over, however loaded the machine), or `timeout` passes; returns the last reading.
template <typename F>
auto settled(F value, std::chrono::milliseconds quiet = std::chrono::milliseconds(200),
             std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    using Clock = std::chrono::steady_clock;
    auto last = value();
    auto since = Clock::now();
    waitUntil(
        [&] {
            auto now = value();
            if (now != last) {
                last = std::move(now);
                since = Clock::now();
                return false;
            }
            return Clock::now() - since >= quiet;
        },
        timeout);
    return last;
}

// Awaits a coroutine from a plain test body by running the event loop until it finishes.
// Its exception, if any, is rethrown here.
template <typename T>
T await(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    std::optional<T> result;
    std::exception_ptr error;
    bool finished = false;
    auto runner = [&]() -> QCoro::Task<void> {
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
        finished = true;
    };
    auto started = runner();
    if (!waitUntil([&] { return finished; }, timeout))
        throw std::runtime_error("coroutine did not finish in time");
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

void await(QCoro::Task<void> task, std::chrono::milliseconds timeout = std::chrono::seconds(30));

} // namespace testing_support
