#pragma once

#include "models/tasks/base/void_result_miners_task.h"

class MinerDiscoverer;

// The periodic refresh of a network group's devices, in the background. A device marked for
// a rescan is discovered again instead of read (its result is then the rediscovered
// `std::shared_ptr<Miner>`, null when nothing answered).
class UpdateStatisticsTask : public VoidResultMinersTask {
public:
    UpdateStatisticsTask(Miners miners, std::shared_ptr<MinerDiscoverer> discoverer);

protected:
    QCoro::Task<std::any> iterate(int iteration, std::any param) override;

private:
    std::shared_ptr<MinerDiscoverer> _discoverer;
};
