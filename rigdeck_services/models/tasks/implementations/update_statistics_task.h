#pragma once

#include "models/tasks/base/void_result_miners_task.h"
#include "runtime/isolate/isolate_result.h"

#include <functional>

// The periodic refresh of a network group's devices, in the background. A device marked for
// a rescan is discovered again instead of read (its result is then the rediscovered
// `std::shared_ptr<Miner>`, null when nothing answered).
class UpdateStatisticsTask : public VoidResultMinersTask {
public:
    // Discovers a device again (the group's discoverer does): the device found, null when
    // nothing answered.
    using Rescan = std::function<IsolateResult<std::shared_ptr<Miner>>(const std::shared_ptr<Miner> &, int)>;

    UpdateStatisticsTask(Miners miners, Rescan rescan);

protected:
    QCoro::Task<std::any> iterate(int iteration, std::any param) override;

private:
    Rescan _rescan;
};
