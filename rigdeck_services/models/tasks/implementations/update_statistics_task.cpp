#include "models/tasks/implementations/update_statistics_task.h"

#include "models/miner/miner.h"
#include "services/miner_discoverer/miner_discoverer.h"

UpdateStatisticsTask::UpdateStatisticsTask(Miners miners, std::shared_ptr<MinerDiscoverer> discoverer)
    : VoidResultMinersTask(std::move(miners), true, QStringLiteral("Update statistics")),
      _discoverer(std::move(discoverer))
{ }

QCoro::Task<std::any> UpdateStatisticsTask::iterate(int iteration, std::any param)
{
    const auto miner = std::any_cast<std::shared_ptr<Miner>>(param);
    if (!miner->flags.rescan)
        co_return co_await VoidResultMinersTask::iterate(iteration, std::move(param));
    co_return co_await abortOnCancel(_discoverer->rescanMiner(miner, iteration));
}
