/*
 * Holds each iteration of a task at a gate of its own until the test opens it. Iterations are
 * recorded as they begin, so a test can see which ones the parallel limit let through. A gate can
 * be opened before its iteration begins, which then passes without waiting.
 */
#pragma once

#include "exceptions/app_exception.h"
#include "models/tasks/base/notifiable_task.h"
#include "util/completer.h"

#include <map>
#include <set>
#include <vector>

// A task whose iterations end when the test says so: each yields its index or fails.
class ScriptedTask : public NotifiableTask {
public:
    ScriptedTask(int iterations, std::optional<int> limit, bool quiet = false, bool detailed = false,
                 QString title = QStringLiteral("Scripted"))
        : NotifiableTask(std::nullopt, iterations, quiet, std::move(title),
                         {.detailed = detailed, .parallelExecutionsLimit = limit}),
          _gates(iterations)
    { }

    std::any getIterationParam(int iteration) override { return iteration; }

    void succeed(int iteration) { _gates.at(iteration).complete(); }
    void fail(int iteration)
    {
        _gates.at(iteration).completeError(std::make_exception_ptr(AppException(QStringLiteral("failed"))));
    }
    // Ends every iteration, the listed ones with an error.
    void finishAll(const std::set<int> &failing = {})
    {
        // Skips gates already opened, so this can follow succeed() or fail() on single iterations.
        for (int i = 0; i < iterations(); ++i)
            if (!_gates[i].isCompleted())
                failing.contains(i) ? fail(i) : succeed(i);
    }

    const std::vector<int> &begun() const { return _begun; }
    // Begun iterations with neither a result nor an error yet.
    std::set<int> running() const
    {
        std::set<int> running;
        for (const int i : _begun)
            if (!results().contains(i) && !errors().contains(i))
                running.insert(i);
        return running;
    }

protected:
    QCoro::Task<std::any> iterate(int iteration, std::any) override
    {
        // Recorded before the wait, so an iteration held at its gate already counts as begun.
        _begun.push_back(iteration);
        const auto gate = _gates.at(iteration);
        // An error set by fail() is thrown here and ends the iteration.
        co_await gate.future();
        co_return iteration;
    }

private:
    std::vector<Completer<void>> _gates;
    std::vector<int> _begun;
};
