#include "services/miners_task_service/miners_task_service.h"

#include "models/tasks/base/multi_task.h"
#include "models/tasks/base/notifiable_task.h"
#include "util/next_turn.h"

#include <algorithm>

namespace {

std::shared_ptr<MinersTaskService> &current()
{
    static std::shared_ptr<MinersTaskService> service;
    return service;
}

// What the history lists for a task: a composite task shows as its first subtask.
std::shared_ptr<Task> historyEntry(const std::shared_ptr<Task> &task)
{
    if (const auto composite = std::dynamic_pointer_cast<MultiTask>(task))
        return composite->tasks().front();
    return task;
}

} // namespace

void MinersTaskService::initialize()
{
    current() = std::make_shared<MinersTaskService>();
}

void MinersTaskService::dispose()
{
    if (const auto service = std::exchange(current(), nullptr))
        service->closeStreams();
}

std::shared_ptr<MinersTaskService> MinersTaskService::instance()
{
    return current();
}

void MinersTaskService::enqueue(const QueuedTask &queued)
{
    _taskQueue.push_back(queued);
    // The task this one replaces may hold the results of thousands of devices; it is let go
    // on the next turn of the loop, not in the stretch that starts the new one.
    if (auto replaced = _currentTask.value())
        runOnNextTurn([replaced = std::move(*replaced)] {});
    _currentTask.add(queued);
    addToHistory(historyEntry(queued.task()));
    // A service that is no longer the current one still sees its running tasks to their end.
    run(shared_from_this(), queued);
}

QCoro::Task<void> MinersTaskService::run(std::shared_ptr<MinersTaskService> self, QueuedTask queued)
{
    const auto &task = queued.task();
    try {
        *queued._result = co_await task->start();
        queued._outcome.complete();
    } catch (...) {
        queued._outcome.completeError(std::current_exception());
    }
    task->dispose();
    std::erase_if(self->_taskQueue, [&](const QueuedTask &entry) { return entry.task() == task; });
    self->_taskHistory.add(self->_taskHistory.value());
}

void MinersTaskService::addToHistory(const std::shared_ptr<Task> &task)
{
    const auto notifiable = std::dynamic_pointer_cast<NotifiableTask>(task);
    if (!notifiable || notifiable->quiet())
        return;
    History history{task};
    const auto &previous = _taskHistory.value();
    history.insert(history.end(), previous.begin(), previous.end());
    _taskHistory.add(std::move(history));
}

void MinersTaskService::removeTaskFromHistory(const std::shared_ptr<Task> &task)
{
    auto history = _taskHistory.value();
    std::erase(history, task);
    _taskHistory.add(std::move(history));
}

void MinersTaskService::clearTaskHistory()
{
    History running;
    std::ranges::copy_if(_taskHistory.value(), std::back_inserter(running),
                         [](const auto &task) { return task->status() == TaskState::processing; });
    _taskHistory.add(std::move(running));
}

void MinersTaskService::closeStreams()
{
    _taskHistory.close();
    _currentTask.close();
}
