/*
 * Turns a list of devices into a task whose iteration i is device i. The base class asks
 * `getIterationParam` for the device, then `iterate` hands this task to the device's
 * `runMinerTask`. Addresses are noted as the devices are handed out, because `onTaskCompleted`
 * empties the list.
 */
#include "models/tasks/base/miners_task.h"

#include "models/miner/miner.h"

namespace {

std::optional<Farm> farmOfFirst(const MinersTask::Miners &miners)
{
    if (miners.empty())
        return std::nullopt;
    return miners.front()->farm();
}

} // namespace

// The base is initialised before `_miners`, so the farm and the count are read before the list is
// moved away.
MinersTask::MinersTask(Miners miners, std::any param, bool quiet, QString title, Options options)
    : NotifiableTask(farmOfFirst(miners), static_cast<int>(miners.size()), quiet, std::move(title),
                     {.detailed = options.detailed,
                      .parallelExecutionsLimit = options.parallelExecutionsLimit,
                      .param = std::move(param)}),
      _miners(std::move(miners))
{ }

std::any MinersTask::getIterationParam(int iteration)
{
    const auto &miner = _miners.at(iteration);
    _ipByIteration.insert_or_assign(iteration, miner->ip());
    return miner;
}

std::optional<DeviceIpAddress> MinersTask::getIpByIteration(int iteration) const
{
    const auto found = _ipByIteration.find(iteration);
    if (found == _ipByIteration.end())
        return std::nullopt;
    return found->second;
}

QCoro::Task<std::any> MinersTask::iterate(int iteration, std::any param)
{
    // The cast needs exactly this pointer type; a mismatch throws and is recorded as the
    // iteration's error.
    const auto miner = std::any_cast<std::shared_ptr<Miner>>(std::move(param));
    co_return co_await abortOnCancel(miner->runMinerTask(*this, iteration));
}

QCoro::Task<void> MinersTask::onTaskCompleted()
{
    _miners.clear();
    co_return;
}
