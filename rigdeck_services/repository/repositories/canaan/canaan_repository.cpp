/*
 * Binds each Avalon task to its receiver, which talks to the device, and its applier, which writes
 * the outcome into the miner. A pool change takes one step more: its request is rebuilt from the
 * cached configuration before the receiver sees it. That cache is filled by the refresh task and
 * by a pool change that read its configuration back, not by the lighter statistics update.
 */
#include "repository/repositories/canaan/canaan_repository.h"

#include "exceptions/app_exception.h"
#include "models/miner/miner.h"
#include "models/tasks/implementations/change_pools_task.h"
#include "models/tasks/implementations/reboot_task.h"
#include "models/tasks/implementations/refresh_statistics_task.h"
#include "models/tasks/implementations/unlock_task.h"
#include "models/tasks/implementations/update_statistics_task.h"
#include "repository/base/pool_slots.h"
#include "repository/base/shared_handlers.h"
#include "repository/repositories/canaan/canaan_appliers.h"
#include "repository/repositories/canaan/canaan_receivers.h"

namespace {

using namespace canaan_receivers;
using namespace canaan_appliers;

} // namespace

// The parameter type of each handler must match what getDeviceBaseApiRequest puts into the
// request: CanaanChangePoolsParam for a pool change, the untouched std::any for the others.
// Unlocking alone is marked as available on a locked device, since it is the way out of that
// state.
CanaanRepository::CanaanRepository()
    : Repository({
          handlerOf<ChangePoolsTask>(RepositoryActionHandler<CanaanChangePoolsParam, MinerRestartResult,
                                                             std::optional<AvalonCgConfigDto>>{
              .dataReceiver = changePoolsReceiver,
              .dataApplier = [](const auto &, const std::optional<AvalonCgConfigDto> &config,
                                Miner &miner) { return changePoolsApplier(config, miner); },
          }),
          handlerOf<RebootTask>(RepositoryActionHandler<std::any, void, void>{.dataReceiver = rebootReceiver,
                                                                              .dataApplier = emptyApplier}),
          handlerOf<UnlockTask>(RepositoryActionHandler<std::any, void, ApiSessionPtr>{
              .dataReceiver = unlockReceiver,
              .dataApplier = [](const auto &, ApiSessionPtr session,
                                Miner &miner) { shared_handlers::sessionApplier(std::move(session), miner); },
              .availableWhenLocked = true,
          }),
          handlerOf<RefreshStatisticsTask>(RepositoryActionHandler<std::any, void, CanaanDiscoverResult>{
              .dataReceiver = discoverReceiver,
              .dataApplier = [](const auto &, const CanaanDiscoverResult &result,
                                Miner &miner) { discoverApplier(result, miner); },
          }),
          handlerOf<UpdateStatisticsTask>(
              RepositoryActionHandler<std::any, void, CanaanUpdateStatisticsResult>{
                  .dataReceiver = updateStatsReceiver,
                  .dataApplier = [](const auto &, const CanaanUpdateStatisticsResult &result,
                                    Miner &miner) { updateStatsApplier(result, miner); },
              }),
      })
{ }

QStringList CanaanRepository::repositoryLogTags() const
{
    return QStringList{QStringLiteral("Canaan")} + Repository::repositoryLogTags();
}

// Compares the exact dynamic type of the task, so a class derived from ChangePoolsTask would get
// the base request unchanged. For a pool change the list of changes in the base request is
// replaced by the complete configuration to write.
DeviceApiRequest<std::any> CanaanRepository::getDeviceBaseApiRequest(const MinersTask &task,
                                                                     const Miner &miner, int iteration) const
{
    auto request = Repository::getDeviceBaseApiRequest(task, miner, iteration);
    if (typeid(task) != typeid(ChangePoolsTask))
        return request;
    const auto config = cachedConfig(miner);
    // Throws before any request goes out: without a kept configuration there is neither a working
    // mode nor a pool list to merge into.
    if (!config)
        throw AppException(QStringLiteral("error.repository.change_pools_not_possible"));
    // The base request must hold exactly this vector type; std::any_cast to a reference throws
    // std::bad_any_cast for any other.
    const auto &changes = std::any_cast<const std::vector<std::optional<PoolChange>> &>(request.data);
    const auto pools = changedPoolSlots(changes, config->pools(), 3, miner, iteration);
    // The mode is carried over from the kept configuration, so changing pools does not change it.
    // The miner's session goes along for the new login in the receiver.
    return request.copyWithData(std::any(CanaanChangePoolsParam{
        .config = AvalonCgConfigDto::fromMinerPoolsList(config->mode, pools), .session = miner.apiSession}));
}

const Repository &canaanRepository()
{
    static const CanaanRepository repository;
    return repository;
}
