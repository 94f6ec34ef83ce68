#pragma once

#include "models/farm/farm.h"
#include "models/tasks/base/iteration_values.h"
#include "models/tasks/base/task_cancel_token.h"
#include "models/tasks/types/task_state.h"
#include "runtime/isolate/isolate_result.h"
#include "util/completer.h"
#include "util/streams/stream_subject.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <any>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

// What an iteration yields to fail without throwing, for failures that are common rather than
// exceptional (an address where nothing answers): its error is recorded as if thrown.
struct IterationFailure {
    std::exception_ptr error;
};

// Work on a fixed number of devices or addresses, one iteration each.
//
// Iterations run in a sliding window as wide as the parallel limit; each one records a
// result or an error under its index, and one iteration's failure never stops the others.
// The task publishes its progress (0 to 1), can be aborted at any time and is started once.
//
// Iteration parameters and results are handed between the framework, the repositories and
// chained tasks as `std::any`: each task class documents what it takes and gives. A task is
// always owned by a shared_ptr (its running iterations keep it alive). Main thread only.
class Task : public std::enable_shared_from_this<Task> {
public:
    // What start() yields, for callers that want it typed (MinersTaskService::addTaskToQueue).
    using Result = void;

    // `parallelExecutionsLimit` defaults to the settings' parallel task count; below 1 all
    // iterations start at once. `param` is handed to the device requests as it is.
    Task(std::optional<Farm> farm, int iterations, std::optional<int> parallelExecutionsLimit, int priority,
         QString title, std::any param = {});
    virtual ~Task();
    Task(const Task &) = delete;
    Task &operator=(const Task &) = delete;

    // Runs every iteration and yields createResultFromIterations(). Once
    // aborted it fails at once with TaskAbortException, while iterations that had begun
    // still finish and are recorded.
    virtual QCoro::Task<std::any> start();

    // The parameter of `iteration`, asked for only when that iteration is about to start.
    // A failure here is not an iteration's: it fails start().
    virtual std::any getIterationParam(int iteration) = 0;
    // Runs one iteration with its bookkeeping (start time, result or error, progress, end
    // time); never fails. Skipped once the task is cancelled.
    virtual QCoro::Task<void> processIteration(int iteration, std::any param);

    // Stops starting iterations and tells the running ones to stop. Nothing happens once the
    // task has finished.
    virtual void abort(bool byUser = false);
    // Closes the progress stream; results, errors, times and status stay readable.
    virtual void dispose();

    virtual double progress() const { return _progress.value(); }
    virtual Stream<double> progressStream() const { return _progress.stream(); }

    // notStarted, processing and cancelled as the task runs, then its outcome().
    TaskState status() const;
    // How the task's devices came out, the one rule for its status, its notification and its
    // history entry: success while no iteration failed, error when some failed and none
    // succeeded, hasErrors when some of each. An iteration a composite task skipped counts as
    // neither.
    TaskState outcome() const;
    bool isCanceled() const { return _cancelToken.isCancelled(); }

    // Whether the task (or, for a composite task, one of its subtasks) is an X.
    template <typename X>
    bool isTaskOfType() const
    {
        return anyTask([](const Task &task) { return dynamic_cast<const X *>(&task) != nullptr; });
    }

    const QString &title() const { return _title; }
    const std::optional<Farm> &farm() const { return _farm; }
    // 0 for background work, 10 for work the user asked for; it does not order anything.
    int priority() const { return _priority; }
    int iterations() const { return _iterations; }
    int parallelExecutionsLimit() const { return _parallelExecutionsLimit; }
    const std::any &param() const { return _param; }

    // In the order the iterations ended.
    const IterationValues<std::any> &results() const { return _results; }
    const IterationValues<std::exception_ptr> &errors() const { return _errors; }

    int completedIterations() const { return _completedIterations; }
    // Counts an iteration that a composite task skipped for this task.
    void skipIteration() { ++_completedIterations; }

    const std::optional<QDateTime> &started() const { return _started; }
    const std::optional<QDateTime> &finished() const { return _finished; }
    // Setting the start publishes progress 0, setting the end progress 1.
    void setStarted(const QDateTime &time);
    void setFinished(const QDateTime &time);

protected:
    // The work of one iteration: its result, or an IterationFailure.
    virtual QCoro::Task<std::any> iterate(int iteration, std::any param) = 0;
    // Runs once after the last iteration, before the result is made.
    virtual QCoro::Task<void> onTaskCompleted();
    // The overall result, made once the iterations ended (a task that needs their values reads
    // results()); none by default.
    virtual std::any createResultFromIterations();
    virtual bool anyTask(const std::function<bool(const Task &)> &predicate) const
    {
        return predicate(*this);
    }

    // Runs every iteration, at most `width` at a time; by default each through processIteration,
    // in order, in a sliding window.
    virtual QCoro::Task<void> runIterationsAtMost(int width);
    // The bookkeeping of iterations that a task runs in its own way: the start time, set once;
    // how each iteration ended (a result, or an IterationFailure); and, after `count` more
    // iterations ended, one publication of the progress (and the end time after the last).
    void noteStarted();
    void recordOutcome(int iteration, std::any value);
    void countEnded(int count);

    StreamSubject<double> &progressSubject() { return _progress; }
    const TaskCancelToken &cancelToken() const { return _cancelToken; }

    // Awaits pooled work whose abort is requested when this task is cancelled.
    template <typename T>
    QCoro::Task<T> abortOnCancel(IsolateResult<T> work) const
    {
        const auto subscription = _cancelToken.onCancel([work] { work.abort(); });
        if constexpr (std::is_void_v<T>)
            co_await work;
        else
            co_return co_await work;
    }

private:
    static QCoro::Task<void> runToCompletion(std::shared_ptr<Task> self, Completer<std::any> completer);
    QCoro::Task<std::any> runIterations();
    // The longest the main thread starts iterations in one go before it lets the loop run.
    static constexpr std::chrono::milliseconds startStretch{4};
    void logWithDuration(const QString &event) const;

    QString _title;
    std::optional<Farm> _farm;
    int _priority;
    int _iterations;
    int _parallelExecutionsLimit;
    std::any _param;
    IterationValues<std::any> _results;
    IterationValues<std::exception_ptr> _errors;
    StreamSubject<double> _progress{0.0};
    TaskCancelToken _cancelToken;
    std::optional<QDateTime> _started;
    std::optional<QDateTime> _finished;
    int _completedIterations = 0;
};
