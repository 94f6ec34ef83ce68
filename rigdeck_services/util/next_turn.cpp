/*
 * Collects callbacks in two lists and runs them from one zero-interval timer. Both entry points
 * feed the same queue, which starts the timer when it is idle; on timeout the ordinary list runs
 * before the last one, while a clock times the batch for turnWorkElapsed.
 */
#include "util/next_turn.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <utility>
#include <vector>

namespace {

class NextTurnQueue {
public:
    void add(std::function<void()> work, bool last)
    {
        (last ? _last : _queued).push_back(std::move(work));
        // Made with the application and gone with it.
        if (!_timer) {
            _timer = new QTimer(QCoreApplication::instance());
            _timer->setSingleShot(true);
            _timer->setInterval(0);
            QObject::connect(_timer, &QTimer::timeout, [this] { runQueued(); });
        }
        // Works added before the timeout share it: three adds start the timer once.
        if (!_timer->isActive())
            _timer->start();
    }

    std::chrono::nanoseconds elapsed() const
    {
        return std::chrono::nanoseconds(_turn.isValid() ? _turn.nsecsElapsed() : 0);
    }

private:
    // Work queued while this runs waits for the turn after.
    void runQueued()
    {
        _turn.start();
        // Both lists are emptied before any work runs, since a work that adds another would
        // otherwise grow the vector being walked and invalidate the loop's iterators.
        auto queued = std::exchange(_queued, {});
        auto last = std::exchange(_last, {});
        for (auto &work : queued)
            work();
        for (auto &work : last)
            work();
        _turn.invalidate();
    }

    // Turns null when the application deletes the timer, so add() sees that it must make a new
    // one.
    QPointer<QTimer> _timer;
    std::vector<std::function<void()>> _queued;
    std::vector<std::function<void()>> _last;
    QElapsedTimer _turn;
};

NextTurnQueue &nextTurnQueue()
{
    static NextTurnQueue queue;
    return queue;
}

} // namespace

void runOnNextTurn(std::function<void()> work)
{
    if (!QCoreApplication::instance()) {
        work();
        return;
    }
    nextTurnQueue().add(std::move(work), false);
}

void runLastOnNextTurn(std::function<void()> work)
{
    if (!QCoreApplication::instance()) {
        work();
        return;
    }
    nextTurnQueue().add(std::move(work), true);
}

std::chrono::nanoseconds turnWorkElapsed()
{
    return nextTurnQueue().elapsed();
}
