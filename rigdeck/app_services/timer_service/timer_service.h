#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

// The window application's one-second ticker. Views and services hand it periodic work by a
// period in whole seconds; on tick n (the whole seconds since the ticker started) every
// handler whose period divides n runs, periods in the order of their first registration and
// handlers in registration order. A late tick can skip a count, and the periods that only
// that count matched do not run for it. One process-wide instance between `initialize` and
// `dispose`; main thread only.
class TimerService {
public:
    using Handle = int;

    // The process-wide ticker, created and started when there is none.
    static TimerService &initialize();
    // Stops the ticker and forgets it; no handler runs afterwards.
    static void dispose();
    static TimerService *instance();

    // Registers `callback` for every `period` seconds (at least 1); the handle removes it.
    Handle addHandler(std::function<void()> callback, int period);
    void removeHandler(Handle handle, int period);

    // Runs the handlers due on tick `n`.
    void tick(long long n);

    TimerService();

private:
    struct Handler {
        Handle handle;
        std::function<void()> callback;
    };
    struct Period {
        int seconds;
        std::vector<Handler> handlers;
    };

    std::vector<Period> _periods;
    Handle _nextHandle = 0;
    QTimer _timer;
    QElapsedTimer _started;
};
