#include "models/tasks/base/task.h"

#include "exceptions/task_abort_exception.h"
#include "extensions/completer_extensions.h"
#include "models/settings/current_settings.h"
#include "models/tasks/base/sliding_window.h"
#include "runtime/logging/named_logger.h"
#include "util/dart_text.h"
#include "util/next_turn.h"
#include "util/uncaught_error.h"

#include <QElapsedTimer>
#include <chrono>

namespace {

int defaultParallelLimit()
{
    const AppSettings *settings = current_settings::get();
    return settings ? settings->isolates.parallelTaskCount : IsolateSettings{}.parallelTaskCount;
}

QCoro::Task<void> runInSlot(std::shared_ptr<Task> task, std::shared_ptr<SlidingWindow> window, int iteration,
                            std::any param)
{
    try {
        co_await task->processIteration(iteration, std::move(param));
    } catch (...) {
        reportUncaughtError("Task iteration", std::current_exception());
    }
    window->release();
}

} // namespace

Task::Task(std::optional<Farm> farm, int iterations, std::optional<int> parallelExecutionsLimit, int priority,
           QString title, std::any param)
    : _title(std::move(title)), _farm(std::move(farm)), _priority(priority), _iterations(iterations),
      _parallelExecutionsLimit(parallelExecutionsLimit.value_or(defaultParallelLimit())),
      _param(std::move(param))
{ }

Task::~Task() = default;

QCoro::Task<std::any> Task::start()
{
    const auto self = shared_from_this();
    namedLogger(LoggerNamesEnum::tasks).i(QStringLiteral("started"), {_title});
    Completer<std::any> completer;
    // Listening first lets an abort that came before the start win over the empty run.
    const auto abortSubscription = _cancelToken.onCancel([this, completer]() mutable {
        tryCompleteError(completer,
                         std::make_exception_ptr(TaskAbortException(_title, _cancelToken.byUser())));
    });
    runToCompletion(self, completer);
    co_return co_await completer.future();
}

QCoro::Task<void> Task::runToCompletion(std::shared_ptr<Task> self, Completer<std::any> completer)
{
    try {
        auto result = co_await self->runIterations();
        tryComplete(completer, std::move(result));
    } catch (...) {
        tryCompleteError(completer, std::current_exception());
    }
}

QCoro::Task<std::any> Task::runIterations()
{
    if (_iterations == 0) {
        const auto now = QDateTime::currentDateTime();
        setStarted(now);
        setFinished(now);
        _progress.add(1.0);
        logWithDuration(QStringLiteral("completed with no iterations"));
        co_await onTaskCompleted();
        co_return createResultFromIterations();
    }
    co_await runIterationsAtMost(_parallelExecutionsLimit < 1 ? _iterations : _parallelExecutionsLimit);
    co_await onTaskCompleted();
    // No task makes its result from copies of the iterations' values (one that needs them reads
    // results()): copying those of a hundred thousand addresses held the window for tens of
    // milliseconds at the end of a scan.
    co_return createResultFromIterations();
}

QCoro::Task<void> Task::runIterationsAtMost(int width)
{
    const auto window = std::make_shared<SlidingWindow>();
    // A wide window starts hundreds of iterations at once, each up to its first wait: they are
    // started a few milliseconds at a time, each stretch ended by a turn of the loop, so that
    // the window's frames go on. Every stretch starts at least one: the first iteration starts
    // at once, however late the thread runs, and the task reads as started when start() returns.
    QElapsedTimer stretch;
    stretch.start();
    for (int iteration = 0; iteration < _iterations && !isCanceled(); ++iteration) {
        if (window->running >= width) {
            while (window->running >= width)
                co_await window->waitForFreeSlot();
            stretch.restart(); // a freed slot starts one iteration: no stretch to end
        } else if (iteration > 0 && stretch.elapsed() >= startStretch.count()) {
            co_await nextTurn();
            stretch.restart();
        }
        if (isCanceled())
            break;
        auto param = getIterationParam(iteration);
        ++window->running;
        runInSlot(shared_from_this(), window, iteration, std::move(param));
    }
    while (window->running > 0)
        co_await window->waitForFreeSlot();
}

QCoro::Task<void> Task::processIteration(int iteration, std::any param)
{
    const auto self = shared_from_this();
    if (!isCanceled()) {
        noteStarted();
        try {
            recordOutcome(iteration, co_await iterate(iteration, std::move(param)));
        } catch (...) {
            _errors.insert(iteration, std::current_exception());
        }
    }
    countEnded(1);
}

void Task::noteStarted()
{
    if (!_started)
        setStarted(QDateTime::currentDateTime());
}

void Task::recordOutcome(int iteration, std::any value)
{
    if (const auto *failure = std::any_cast<IterationFailure>(&value))
        _errors.insert(iteration, failure->error);
    else
        _results.insert(iteration, std::move(value));
}

void Task::countEnded(int count)
{
    _completedIterations += count;
    // An aborted task keeps the end and the progress 0 that the abort gave it while its last
    // iterations wind down.
    if (isCanceled() || _iterations == 0)
        return;
    _progress.add(static_cast<double>(_completedIterations) / _iterations);
    if (_completedIterations == _iterations) {
        setFinished(QDateTime::currentDateTime());
        _progress.add(1.0);
        logWithDuration(QStringLiteral("completed"));
    }
}

void Task::abort(bool byUser)
{
    if (_finished)
        return;
    _cancelToken.cancel(byUser);
    const auto now = QDateTime::currentDateTime();
    setFinished(now);
    _progress.add(0.0);
    if (!_started)
        setStarted(now);
    logWithDuration(QStringLiteral("aborted"));
}

void Task::dispose()
{
    _progress.close();
}

TaskState Task::status() const
{
    if (!_started)
        return TaskState::notStarted;
    if (!_finished)
        return TaskState::processing;
    if (isCanceled())
        return TaskState::cancelled;
    return outcome();
}

TaskState Task::outcome() const
{
    if (_errors.empty())
        return TaskState::success;
    return _results.empty() ? TaskState::error : TaskState::hasErrors;
}

void Task::setStarted(const QDateTime &time)
{
    _started = time;
    _progress.add(0.0);
}

void Task::setFinished(const QDateTime &time)
{
    _finished = time;
    _progress.add(1.0);
}

QCoro::Task<void> Task::onTaskCompleted()
{
    co_return;
}

std::any Task::createResultFromIterations()
{
    return {};
}

void Task::logWithDuration(const QString &event) const
{
    const auto duration = std::chrono::milliseconds(_started.value_or(*_finished).msecsTo(*_finished));
    namedLogger(LoggerNamesEnum::tasks)
        .i(QStringLiteral("%1 (duration: %2)").arg(event, dart_text::durationToString(duration)), {_title});
}
