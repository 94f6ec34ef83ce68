#pragma once

#include "util/completer.h"

#include <QCoro/QCoroTask>
#include <any>
#include <memory>
#include <utility>

class Task;

// A task handed to the task service, with the outcome of its run.
class QueuedTask {
public:
    explicit QueuedTask(std::shared_ptr<Task> task) : _task(std::move(task)) { }

    const std::shared_ptr<Task> &task() const { return _task; }
    // Completes with the task's result once it has ended, or fails with its error. The result
    // is handed over, not kept: it goes to the one who handed the task in (the first awaiter),
    // as the service keeps its latest task after it has ended, and a scan's result holds every
    // record of its group.
    QCoro::Task<std::any> future() const { return handOver(_outcome, _result); }
    // Whether the task has ended; whether its run failed as a whole. Both are known before the
    // task's progress stream closes, which the service does right after.
    bool ended() const { return _outcome.isCompleted(); }
    bool failed() const { return _outcome.hasError(); }

private:
    friend class MinersTaskService;

    static QCoro::Task<std::any> handOver(Completer<void> outcome, std::shared_ptr<std::any> result)
    {
        co_await outcome.future();
        co_return std::exchange(*result, {});
    }

    std::shared_ptr<Task> _task;
    Completer<void> _outcome;
    std::shared_ptr<std::any> _result = std::make_shared<std::any>();
};
