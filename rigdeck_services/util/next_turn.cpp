#include "util/next_turn.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <utility>
#include <vector>

namespace {

class NextTurnQueue {
public:
    void add(std::function<void()> work)
    {
        _queued.push_back(std::move(work));
        // Made with the application and gone with it.
        if (!_timer) {
            _timer = new QTimer(QCoreApplication::instance());
            _timer->setSingleShot(true);
            _timer->setInterval(0);
            QObject::connect(_timer, &QTimer::timeout, [this] { runQueued(); });
        }
        if (!_timer->isActive())
            _timer->start();
    }

private:
    // Work queued while this runs waits for the turn after.
    void runQueued()
    {
        for (auto &work : std::exchange(_queued, {}))
            work();
    }

    QPointer<QTimer> _timer;
    std::vector<std::function<void()>> _queued;
};

} // namespace

void runOnNextTurn(std::function<void()> work)
{
    if (!QCoreApplication::instance()) {
        work();
        return;
    }
    static NextTurnQueue queue;
    queue.add(std::move(work));
}
