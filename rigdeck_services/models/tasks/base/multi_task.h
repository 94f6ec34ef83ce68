#pragma once

#include "models/tasks/base/task.h"

#include <memory>
#include <set>
#include <vector>

// Several tasks over the same devices, run iteration by iteration: iteration i runs
// iteration i of every subtask in order. A chained subtask takes the previous subtask's
// result for the device as its parameter (a pool change, then the reboot it may require).
// A device whose subtask failed skips the later subtasks; the composite iteration carries
// that first error.
//
// The subtasks are never started themselves: the composite runs their iterations, then
// gives them their times and posts their notifications. Window, iteration count, network
// group and priority are those of the first subtask.
class MultiTask : public Task {
public:
    // `tasks` must not be empty; `chainTaskIndexes` names the chained subtasks.
    explicit MultiTask(std::vector<std::shared_ptr<Task>> tasks, std::set<int> chainTaskIndexes = {});

    // Shows a start notification for each subtask the user follows, then runs.
    QCoro::Task<std::any> start() override;
    std::any getIterationParam(int iteration) override;
    void abort(bool byUser = false) override;
    void dispose() override;

    // Completed iterations of all subtasks over all their iterations.
    double progress() const override { return _progress.value(); }
    Stream<double> progressStream() const override { return _progress.stream(); }

    const std::vector<std::shared_ptr<Task>> &tasks() const { return _tasks; }
    const std::set<int> &chainTaskIndexes() const { return _chainTaskIndexes; }

protected:
    QCoro::Task<std::any> iterate(int iteration, std::any param) override;
    std::any createResultFromIterations() override;
    bool anyTask(const std::function<bool(const Task &)> &predicate) const override;

private:
    void updateProgress();

    std::vector<std::shared_ptr<Task>> _tasks;
    std::set<int> _chainTaskIndexes;
    StreamSubject<double> _progress{0.0};
    std::vector<Subscription> _progressSubscriptions;
};
