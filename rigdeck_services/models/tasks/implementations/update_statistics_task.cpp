/*
 * Decides for each device between reading and rediscovering it: iterate() runs the base iteration
 * or the `_rescan` callback given at construction.
 */
#include "models/tasks/implementations/update_statistics_task.h"

#include "models/miner/miner.h"

UpdateStatisticsTask::UpdateStatisticsTask(Miners miners, Rescan rescan)
    : VoidResultMinersTask(std::move(miners), true, QStringLiteral("Update statistics")),
      _rescan(std::move(rescan))
{ }

QCoro::Task<std::any> UpdateStatisticsTask::iterate(int iteration, std::any param)
{
    const auto miner = std::any_cast<std::shared_ptr<Miner>>(param);
    // Tested when the iteration runs, so a mark set after the task was built still counts.
    if (!miner->flags.rescan)
        co_return co_await VoidResultMinersTask::iterate(iteration, std::move(param));
    co_return co_await abortOnCancel(_rescan(miner, iteration));
}
