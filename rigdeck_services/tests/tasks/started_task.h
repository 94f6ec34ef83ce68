#pragma once

#include "models/tasks/base/task.h"

#include <memory>

// The outcome of a task's start() that nobody awaits, for tests that act while it runs.
struct StartedTask {
    bool done = false;
    std::any result;
    std::exception_ptr error;
};

inline QCoro::Task<void> runStart(std::shared_ptr<Task> task, std::shared_ptr<StartedTask> outcome)
{
    try {
        outcome->result = co_await task->start();
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

inline std::shared_ptr<StartedTask> startInBackground(std::shared_ptr<Task> task)
{
    auto outcome = std::make_shared<StartedTask>();
    runStart(std::move(task), outcome);
    return outcome;
}
