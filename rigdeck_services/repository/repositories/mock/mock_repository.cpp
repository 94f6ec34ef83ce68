/*
 * Connects the unlock, full read and statistics tasks of simulated devices to receivers that only
 * wait and appliers that make up the values. The request is built with a flag as payload, the
 * receiver waits on it, and the applier then changes the record without any received data.
 */
#include "repository/repositories/mock/mock_repository.h"

#include "models/tasks/implementations/refresh_statistics_task.h"
#include "models/tasks/implementations/unlock_task.h"
#include "models/tasks/implementations/update_statistics_task.h"
#include "repository/repositories/mock/mock_appliers.h"
#include "repository/repositories/mock/mock_receivers.h"

namespace {
using Handler = RepositoryActionHandler<bool, void, void>;
}

MockRepository::MockRepository()
    : Repository({
          handlerOf<UnlockTask>(Handler{
              .dataReceiver = mock_receivers::unlockReceiver,
              .dataApplier = [](const auto &, Miner &miner) { mock_appliers::unlockApplier(miner); },
              .availableWhenLocked = true,
          }),
          handlerOf<RefreshStatisticsTask>(Handler{
              .dataReceiver = mock_receivers::discoverReceiver,
              .dataApplier = [](const auto &, Miner &miner) { mock_appliers::discoverApplier(miner); },
          }),
          handlerOf<UpdateStatisticsTask>(Handler{
              .dataReceiver = mock_receivers::updateStatsReceiver,
              .dataApplier = [](const auto &, Miner &miner) { mock_appliers::updateStatsApplier(miner); },
          }),
      })
{ }

DeviceApiRequest<std::any> MockRepository::getDeviceBaseApiRequest(const MinersTask &task, const Miner &miner,
                                                                   int iteration) const
{
    // Replaces whatever payload the base request carried. It must be a bool, the type Handler
    // declares; false would make the receivers return at once.
    return Repository::getDeviceBaseApiRequest(task, miner, iteration).copyWithData(std::any(true));
}

const Repository &mockRepository()
{
    static const MockRepository repository;
    return repository;
}
