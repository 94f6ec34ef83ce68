#pragma once

#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <map>

// The time-outs of pending work, kept by deadline behind one timer: thousands of pieces of
// pending work cost no more timers than one.
class IsolateTimeouts {
public:
    using Clock = std::chrono::steady_clock;
    using Handle = std::multimap<Clock::time_point, QString>::iterator;

    // `onExpired` receives the id of each piece of work whose time is up; it may be called
    // for several ids in one turn of the loop.
    explicit IsolateTimeouts(std::function<void(const QString &)> onExpired);

    Handle add(const QString &taskId, std::chrono::milliseconds timeout);
    void remove(Handle handle);

private:
    void expire();
    void arm();

    std::function<void(const QString &)> _onExpired;
    std::multimap<Clock::time_point, QString> _deadlines;
    QTimer _timer;
};
