/*
 * Runs several tasks as one, with the base class's window driving the composite's iterations.
 * `start` announces the followed subtasks, `iterate` takes one index through the subtasks in
 * order, and `createResultFromIterations` completes their times and posts their results. Outcomes
 * are recorded in the subtasks themselves, and `iterate` reads them back from there to decide what
 * runs next.
 */
#include "models/tasks/base/multi_task.h"

#include "models/notification_service/notification_service.h"
#include "models/notification_service/task_notifications.h"
#include "models/tasks/base/notifiable_task.h"

#include <QStringList>
#include <stdexcept>

namespace {

// Runs while the base class is being initialised, so an empty list is refused before anything
// reads its first element.
const Task &firstOf(const std::vector<std::shared_ptr<Task>> &tasks)
{
    if (tasks.empty())
        throw std::invalid_argument("MultiTask: no subtasks");
    return *tasks.front();
}

QString joinedTitles(const std::vector<std::shared_ptr<Task>> &tasks)
{
    QStringList titles;
    for (const auto &task : tasks)
        titles << task->title();
    return titles.join(QStringLiteral(", "));
}

// The subtasks whose start and end the user is shown.
std::vector<std::shared_ptr<NotifiableTask>> followedTasks(const std::vector<std::shared_ptr<Task>> &tasks)
{
    std::vector<std::shared_ptr<NotifiableTask>> followed;
    for (const auto &task : tasks)
        if (auto notifiable = std::dynamic_pointer_cast<NotifiableTask>(task);
            notifiable && !notifiable->quiet())
            followed.push_back(std::move(notifiable));
    return followed;
}

} // namespace

MultiTask::MultiTask(std::vector<std::shared_ptr<Task>> tasks, std::set<int> chainTaskIndexes)
    : Task(firstOf(tasks).farm(), firstOf(tasks).iterations(), firstOf(tasks).parallelExecutionsLimit(),
           firstOf(tasks).priority(), joinedTitles(tasks)),
      _tasks(std::move(tasks)), _chainTaskIndexes(std::move(chainTaskIndexes))
{
    // The handlers hold a bare `this`, so the subscriptions are kept as members and end with the
    // composite or in `dispose`.
    for (const auto &task : _tasks)
        _progressSubscriptions.push_back(task->progressStream().listen([this](double) { updateProgress(); }));
}

QCoro::Task<std::any> MultiTask::start()
{
    const auto self = shared_from_this();
    auto &service = NotificationService::instance();
    for (const auto &task : followedTasks(_tasks)) {
        auto notification = std::make_shared<TaskStartedNotification>(task);
        // Remembered so that `postResultNotification` can remove the start notification when it
        // adds the completion one.
        task->setLastNotification(notification);
        service.add(std::move(notification));
    }
    co_return co_await Task::start();
}

std::any MultiTask::getIterationParam(int)
{
    return {};
}

QCoro::Task<std::any> MultiTask::iterate(int iteration, std::any)
{
    const auto self = shared_from_this();
    std::exception_ptr error;
    std::any previous;
    for (int index = 0; index < static_cast<int>(_tasks.size()); ++index) {
        const auto &task = _tasks[index];
        const bool chained = _chainTaskIndexes.contains(index);
        // A chained subtask also needs a value to take: it is skipped when it comes first, or when
        // the one before gave an empty result or none. Without an error, a later unchained subtask
        // still runs.
        if (error || (chained && !previous.has_value())) {
            task->skipIteration();
            continue;
        }
        auto param = chained ? std::move(previous) : task->getIterationParam(iteration);
        // A failure does not throw here; `processIteration` records it in the subtask, hence the
        // lookup in `errors()` below.
        co_await task->processIteration(iteration, std::move(param));
        // Cleared so that a result reaches the next subtask at most, even if this one records
        // nothing.
        previous.reset();
        if (const auto *failure = task->errors().find(iteration))
            error = *failure;
        else if (const auto *result = task->results().find(iteration))
            previous = *result;
    }
    // Thrown at the end, after the later subtasks have counted their skipped iteration; the base
    // class then records it for the composite.
    if (error)
        std::rethrow_exception(error);
    co_return std::any{};
}

std::any MultiTask::createResultFromIterations()
{
    const auto now = QDateTime::currentDateTime();
    for (const auto &task : _tasks) {
        // `skipIteration` just raises the count. A subtask of three iterations whose last to end
        // was skipped has no end time yet, and one skipped throughout has no start time either.
        if (!task->started())
            task->setStarted(now);
        if (!task->finished())
            task->setFinished(now);
    }
    // An aborted subtask did not complete: it is not announced as completed.
    for (const auto &task : followedTasks(_tasks))
        if (!task->isCanceled())
            task->postResultNotification();
    return {};
}

void MultiTask::abort(bool byUser)
{
    // Running work listens to its own subtask's token, so cancelling the composite alone would not
    // reach it.
    for (const auto &task : _tasks)
        task->abort(byUser);
    Task::abort(byUser);
}

void MultiTask::dispose()
{
    for (const auto &task : _tasks)
        task->dispose();
    _progressSubscriptions.clear();
    Task::dispose();
    // This is the composite's own subject; the base class closes a separate one.
    _progress.close();
}

bool MultiTask::anyTask(const std::function<bool(const Task &)> &predicate) const
{
    return predicate(*this) ||
           std::ranges::any_of(_tasks, [&](const auto &task) { return predicate(*task); });
}

void MultiTask::updateProgress()
{
    // The first subtask's count stands for all: three subtasks of four iterations make 12, so 6
    // ended gives 0.5. The zero check prevents a division by zero.
    const int total = static_cast<int>(_tasks.size()) * _tasks.front()->iterations();
    if (total == 0)
        return;
    int completed = 0;
    for (const auto &task : _tasks)
        completed += task->completedIterations();
    _progress.add(static_cast<double>(completed) / total);
}
