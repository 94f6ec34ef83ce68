#pragma once

#include <QTimer>
#include <chrono>
#include <functional>
#include <map>

// Deadlines kept in order behind one timer: thousands of pieces of pending work cost no more
// timers than one. Each deadline's call runs once it is due, unless it was removed before;
// several may be due in one turn of the loop. Lives on one thread, where the calls run.
class IsolateTimeouts {
public:
    using Clock = std::chrono::steady_clock;
    using Handle = std::multimap<Clock::time_point, std::function<void()>>::iterator;

    IsolateTimeouts();

    // The deadlines of the main thread's work that spans pieces of pooled work.
    static IsolateTimeouts &mainThread();

    Handle add(std::chrono::milliseconds timeout, std::function<void()> onExpired);
    // Only for a deadline whose call has not run.
    void remove(Handle handle);

private:
    void expire();
    void arm();

    std::multimap<Clock::time_point, std::function<void()>> _deadlines;
    QTimer _timer;
};
