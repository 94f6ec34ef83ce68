#include "util/deletion_in_stretches.h"

#include "util/completer.h"
#include "util/next_turn.h"
#include "util/stretched_work.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <deque>

namespace {

using namespace std::chrono_literals;

// The main thread's time for queued steps and the turn's other queued work together (a list
// result taken in, for one), per turn of its loop: with a frame's paint, well inside a frame of
// 16 ms.
constexpr std::chrono::nanoseconds stretch = 2ms;

class StretchQueue {
public:
    void add(std::function<bool()> step)
    {
        _steps.push_back(std::move(step));
        if (!std::exchange(_scheduled, true))
            runLastOnNextTurn([this] { runStretch(); });
    }

private:
    // What the turn's other work left of the stretch, and at least one step, so that the steps
    // go on when that work alone fills the turn.
    void runStretch()
    {
        // A step may queue further steps (the last owner of records let go): they come after.
        while (!_steps.empty()) {
            if (_steps.front()())
                _steps.pop_front();
            if (turnWorkElapsed() >= stretch)
                break;
        }
        if (_steps.empty())
            _scheduled = false;
        else
            runLastOnNextTurn([this] { runStretch(); });
    }

    std::deque<std::function<bool()>> _steps;
    bool _scheduled = false;
};

} // namespace

namespace stretches {

bool onMainLoop()
{
    const auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void queue(std::function<bool()> step)
{
    static StretchQueue steps;
    steps.add(std::move(step));
}

QCoro::Task<void> run(std::function<bool()> step)
{
    if (!onMainLoop()) {
        while (!step()) { }
        co_return;
    }
    Completer<void> done;
    queue([step = std::move(step), done]() mutable {
        if (!step())
            return false;
        done.complete();
        return true;
    });
    // Named before it is awaited: GCC 12 destroys a temporary in a co_await twice.
    auto completion = done.future();
    co_await std::move(completion);
}

} // namespace stretches
