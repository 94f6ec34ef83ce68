/*
 * Drives the Qt event loop from plain test code: a condition is polled between short event turns,
 * and a coroutine is awaited by polling a flag that its wrapper sets at the end.
 */
#include "test_event_loop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace testing_support {

bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    QDeadlineTimer deadline(timeout);
    // The condition is read before the deadline, so a zero timeout still succeeds when it already
    // holds.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void spin(std::chrono::milliseconds duration)
{
    // At least one turn, however late this thread runs: what was posted before is handled then.
    QDeadlineTimer deadline(duration);
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    while (!deadline.hasExpired());
}

void await(QCoro::Task<void> task, std::chrono::milliseconds timeout)
{
    std::exception_ptr error;
    bool finished = false;
    // Named, because the coroutine reads its captures through this closure after each suspension.
    auto runner = [&]() -> QCoro::Task<void> {
        try {
            co_await std::move(task);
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
}

} // namespace testing_support
