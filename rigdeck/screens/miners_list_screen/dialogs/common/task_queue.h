#pragma once

#include <chrono>
#include <functional>
#include <memory>

class Task;

// How the list's dialogs hand a task to the task service.
namespace task_queue {

// How long the warning about a task without devices stays.
inline constexpr std::chrono::seconds emptyTaskWarning{10};

// Starts the task in the task service without waiting for it, then runs `onFinished` once the
// task has ended, however it ended. A task without iterations is not started: the warning
// "notifications.task_empty" shows instead. Whether the task was started.
bool add(std::shared_ptr<Task> task, std::function<void(const Task &)> onFinished = {});

} // namespace task_queue
