#pragma once

#include <chrono>
#include <coroutine>
#include <functional>

// Runs `work` on the main thread's event loop once the events posted so far have been handled
// and the timers due have fired: on a zero-interval timer, which the loop serves only when
// nothing else waits. QTimer::singleShot(0, …) is a posted call instead, run in one stretch
// with the events posted before and after it; this lets the window paint and take input in
// between. Works queued in one turn run together, in order, on the next. Main thread only;
// without an application the work runs at once.
void runOnNextTurn(std::function<void()> work);

// Runs `work` on the next turn as runOnNextTurn does, but after all the work that turn runs
// the ordinary way, also work queued after it: for work that takes what time the turn has left
// (see turnWorkElapsed).
void runLastOnNextTurn(std::function<void()> work);

// How long the queued works of the turn running now have taken so far; zero outside them.
std::chrono::nanoseconds turnWorkElapsed();

// co_await nextTurn(): resumes on the next turn of the main thread's loop, as above.
struct NextTurn {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting) const
    {
        runOnNextTurn([awaiting] { awaiting.resume(); });
    }
    void await_resume() const noexcept { }
};

inline NextTurn nextTurn()
{
    return {};
}
