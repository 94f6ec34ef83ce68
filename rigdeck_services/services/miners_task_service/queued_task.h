#pragma once

#include "util/completer.h"

#include <QCoro/QCoroTask>
#include <any>
#include <memory>

class Task;

// A task handed to the task service, with the outcome of its run.
class QueuedTask {
public:
    explicit QueuedTask(std::shared_ptr<Task> task) : _task(std::move(task)) { }

    const std::shared_ptr<Task> &task() const { return _task; }
    // Completes with the task's result once it has ended, or fails with its error.
    QCoro::Task<std::any> future() const { return _outcome.future(); }
    // Whether the task has ended; whether its run failed as a whole. Both are known before the
    // task's progress stream closes, which the service does right after.
    bool ended() const { return _outcome.isCompleted(); }
    bool failed() const { return _outcome.hasError(); }

private:
    friend class MinersTaskService;

    std::shared_ptr<Task> _task;
    Completer<std::any> _outcome;
};
