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

private:
    friend class MinersTaskService;

    std::shared_ptr<Task> _task;
    Completer<std::any> _outcome;
};
