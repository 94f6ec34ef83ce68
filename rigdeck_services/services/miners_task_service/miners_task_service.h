#pragma once

#include "services/miners_task_service/queued_task.h"
#include "util/streams/stream_subject.h"

#include <QCoro/QCoroTask>
#include <any>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class Task;

// The process-wide place where tasks are started and followed.
//
// Every task handed in starts at once and runs alongside the others (each limits its own
// parallelism); `taskQueue` lists those running now. The service publishes the task most
// recently added, keeps the history of the tasks the user should see (newest first) and
// disposes each task when it has ended. Main thread only.
class MinersTaskService : public std::enable_shared_from_this<MinersTaskService> {
public:
    using History = std::vector<std::shared_ptr<Task>>;

    // Makes a new, empty service the current one, replacing any other.
    static void initialize();
    // Closes the current service's streams and forgets it.
    static void dispose();
    // The current service; null before initialize() and after dispose().
    static std::shared_ptr<MinersTaskService> instance();

    // Starts `task` and completes with its result, or fails with its error (TaskAbortException
    // when it was aborted). The task is running, published and listed when this returns.
    template <typename X>
    QCoro::Task<typename X::Result> addTaskToQueue(std::shared_ptr<X> task)
    {
        using Result = typename X::Result;
        const QueuedTask queued(std::move(task));
        enqueue(queued);
        auto result = co_await queued.future();
        if constexpr (!std::is_void_v<Result>)
            co_return std::any_cast<Result>(std::move(result));
    }

    const std::vector<QueuedTask> &taskQueue() const { return _taskQueue; }

    // The task most recently added; it stays after the task has ended.
    const std::optional<QueuedTask> &currentTask() const { return _currentTask.value(); }
    Stream<std::optional<QueuedTask>> currentTaskStream() const { return _currentTask.stream(); }

    const History &taskHistory() const { return _taskHistory.value(); }
    Stream<History> taskHistoryStream() const { return _taskHistory.stream(); }
    void removeTaskFromHistory(const std::shared_ptr<Task> &task);
    // Keeps only the tasks that are running.
    void clearTaskHistory();

private:
    void enqueue(const QueuedTask &queued);
    static QCoro::Task<void> run(std::shared_ptr<MinersTaskService> self, QueuedTask queued);
    void addToHistory(const std::shared_ptr<Task> &task);
    void closeStreams();

    std::vector<QueuedTask> _taskQueue;
    StreamSubject<std::optional<QueuedTask>> _currentTask{std::nullopt};
    StreamSubject<History> _taskHistory{History{}};
};
