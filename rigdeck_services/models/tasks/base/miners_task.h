#pragma once

#include "models/tasks/base/notifiable_task.h"

#include <memory>
#include <unordered_map>
#include <vector>

class Miner;

struct MinersTaskOptions {
    bool detailed = false;
    std::optional<int> parallelExecutionsLimit;
};

// A task with one iteration per device, run through the device's repository: the iteration
// parameter is the `std::shared_ptr<Miner>`, the result whatever the repository's handler
// gives for the task's class. The class of a concrete task is the key of its command.
class MinersTask : public NotifiableTask {
public:
    using Miners = std::vector<std::shared_ptr<Miner>>;
    using Options = MinersTaskOptions;

    // `miners` in iteration order; the network group is the first device's.
    MinersTask(Miners miners, std::any param, bool quiet, QString title, Options options = {});

    // Empty once the task has completed, so that it no longer holds the devices.
    const Miners &miners() const { return _miners; }

    std::any getIterationParam(int iteration) override;
    // The address of the device that was given `iteration`; still known after completion.
    std::optional<DeviceIpAddress> getIpByIteration(int iteration) const;

protected:
    QCoro::Task<std::any> iterate(int iteration, std::any param) override;
    QCoro::Task<void> onTaskCompleted() override;

private:
    Miners _miners;
    std::unordered_map<int, DeviceIpAddress> _ipByIteration;
};
