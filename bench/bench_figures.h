#pragma once

// The benchmarks' shared convention: each bench registers Google Benchmark cases, runs them
// from its own main (most need a running Qt application) with a `FigureReporter`, and then
// prints its figures, one line each, as scripts/bench.sh shows them:
//   figure: NAME = VALUE UNIT (target <= N)

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>

// Collects the real time per iteration of every case instead of printing tables.
class FigureReporter : public benchmark::BenchmarkReporter {
public:
    // Runs the cases the command line names (all when it names none), reporting them here.
    void run(int &argc, char **argv)
    {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks(this);
    }

    bool ReportContext(const Context &) override { return true; }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const auto &run : runs)
            if (!run.error_occurred && run.iterations > 0)
                _secondsPerIteration[run.benchmark_name()] = run.real_accumulated_time / run.iterations;
    }

    // Seconds per iteration of the named case (as Google Benchmark names it).
    double secondsPerIteration(const std::string &name) const { return _secondsPerIteration.at(name); }

private:
    std::map<std::string, double> _secondsPerIteration;
};

inline void printFigure(const char *name, double value, const char *unit, std::optional<double> target = {})
{
    if (target)
        std::printf("figure: %s = %.2f %s (target <= %g)\n", name, value, unit, *target);
    else
        std::printf("figure: %s = %.2f %s\n", name, value, unit);
}

inline void printFigureAtLeast(const char *name, double value, const char *unit, double target)
{
    std::printf("figure: %s = %.2f %s (target >= %g)\n", name, value, unit, target);
}

// Runs the main thread's event loop until `task` has finished and returns its value; the thread
// sleeps while no event comes, as the application's does, so it takes no processor from the work.
template <typename T>
T runToEnd(QCoro::Task<T> task)
{
    std::optional<T> value;
    auto wait = [&]() -> QCoro::Task<void> { value = co_await task; }; // outlives its coroutine
    auto waiting = wait();
    while (!value)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return *value;
}

// One simulated device call's wait: `min` plus a whole number of milliseconds drawn uniformly
// from 0 to `spread` - 1.
struct UniformWait {
    int min;
    int spread;
};

// The exact mean, in milliseconds, of the longest of independent simulated waits started
// together: the sum over t of P(longest > t), where P(longest <= t) is the product of each
// wait's P(wait <= t).
inline double meanLongestWaitMs(std::initializer_list<UniformWait> waits)
{
    int last = 0;
    for (const UniformWait &wait : waits)
        last = std::max(last, wait.min + wait.spread - 1);
    double mean = 0;
    for (int t = 0; t < last; ++t) {
        double allDone = 1;
        for (const UniformWait &wait : waits)
            allDone *= std::clamp((t - wait.min + 1) / static_cast<double>(wait.spread), 0.0, 1.0);
        mean += 1 - allDone;
    }
    return mean;
}

// How long the main thread kept its event loop from other work while the monitor ran: the
// longest gap between two ticks of a 1 ms timer, past the period. On a loaded machine part of a
// gap may be time the thread spent ready but waiting for a processor; `longestOwnMs` leaves
// that out (Linux's scheduler statistics of the thread), so that it counts what the program
// itself did: its work and its blocking waits. `longestWorkMs` is the most processor time the
// thread used between two ticks: its work alone, whatever the machine's load.
class StallMonitor {
public:
    StallMonitor()
    {
        _timer.setTimerType(Qt::PreciseTimer);
        _timer.setInterval(1);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            const qint64 now = _clock.nsecsElapsed();
            const Schedule schedule = threadSchedule();
            const double excluded = std::exchange(_excluded, 0) / 1e6;
            const double gap = (now - _last) / 1e6 - 1 - excluded;
            _longest = std::max(_longest, gap);
            _longestOwn = std::max(_longestOwn, gap - (schedule.waited - _schedule.waited) / 1e6);
            _longestWork = std::max(_longestWork, (schedule.ran - _schedule.ran) / 1e6 - excluded);
            _last = now;
            _schedule = schedule;
        });
    }
    void start()
    {
        _clock.start();
        _last = _clock.nsecsElapsed();
        _schedule = threadSchedule();
        _excluded = 0;
        _timer.start();
    }
    void stop() { _timer.stop(); }
    // Runs the benchmark's own `work` (looking for a button, checking a result) on the thread
    // without counting its time in the next gap: the figures hold what the program does.
    template <typename Work>
    auto unmeasured(Work &&work)
    {
        QElapsedTimer clock;
        clock.start();
        struct Count {
            StallMonitor &monitor;
            QElapsedTimer &clock;
            ~Count() { monitor._excluded += clock.nsecsElapsed(); }
        } count{*this, clock};
        return work();
    }
    double longestMs() const { return _longest; }
    double longestOwnMs() const { return _longestOwn; }
    double longestWorkMs() const { return _longestWork; }

private:
    // Nanoseconds the calling thread has run (its processor clock, exact at the call) and waited
    // on a run queue (0 where unknown) so far.
    struct Schedule {
        qint64 ran = 0;
        qint64 waited = 0;
    };
    static Schedule threadSchedule()
    {
        timespec cpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        Schedule schedule{.ran = qint64(cpu.tv_sec) * 1'000'000'000 + cpu.tv_nsec};
        QFile stats(QStringLiteral("/proc/thread-self/schedstat"));
        if (stats.open(QIODevice::ReadOnly))
            schedule.waited = stats.readAll().split(' ').value(1).toLongLong();
        return schedule;
    }

    QTimer _timer;
    QElapsedTimer _clock;
    qint64 _last = 0;
    Schedule _schedule;
    double _longest = 0;
    double _longestOwn = 0;
    double _longestWork = 0;
    // Nanoseconds spent in unmeasured work since the last tick.
    qint64 _excluded = 0;
};

// The time from `start` to the first paint of a widget that `shows` picks (a dialog's route, a
// menu's page), for the figures of a first frame.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(std::function<bool(QObject *)> shows) : _shows(std::move(shows))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~FirstPaint() override { QCoreApplication::instance()->removeEventFilter(this); }
    void start()
    {
        _painted.reset();
        _clock.start();
    }
    std::optional<double> painted() const { return _painted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!_painted && _clock.isValid() && event->type() == QEvent::Paint && _shows(watched))
            _painted = _clock.nsecsElapsed() / 1e6;
        return false;
    }

private:
    std::function<bool(QObject *)> _shows;
    QElapsedTimer _clock;
    std::optional<double> _painted;
};
