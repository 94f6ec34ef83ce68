/*
 * Connects the Braiins receivers and appliers to the four tasks this family supports: removal,
 * unlock, refresh and statistics. Both reads share one handler type because their receivers return
 * the same result; they differ in the commands they send and in whether the model and firmware are
 * written.
 */
#include "repository/repositories/braiins/braiins_repository.h"

#include "models/miner/miner.h"
#include "models/tasks/implementations/refresh_statistics_task.h"
#include "models/tasks/implementations/remove_firmware_task.h"
#include "models/tasks/implementations/unlock_task.h"
#include "models/tasks/implementations/update_statistics_task.h"
#include "repository/base/shared_handlers.h"
#include "repository/repositories/braiins/braiins_appliers.h"
#include "repository/repositories/braiins/braiins_receivers.h"

namespace {

using StatisticsHandler = RepositoryActionHandler<std::any, void, BraiinsUpdateStatisticsResult>;
using RemovalHandler = RepositoryActionHandler<std::any, MinerRestartResult, void>;

} // namespace

// The removal is available on a locked device because its receiver takes only the host, the
// connect time-out and the cancel token from the request and logs in over SSH by itself. Its
// applier returns the MinerRestartResult of rescanAfterRemoval, as the device no longer runs the
// firmware this repository is for.
BraiinsRepository::BraiinsRepository()
    : CgMinerVendorRepository(
          QStringLiteral("Braiins"),
          {
              handlerOf<RemoveFirmwareTask>(RemovalHandler{
                  .dataReceiver = braiins_receivers::removeFirmwareReceiver,
                  .dataApplier = [](const auto &,
                                    Miner &miner) { return shared_handlers::rescanAfterRemoval(miner); },
                  .availableWhenLocked = true,
              }),
              handlerOf<UnlockTask>(shared_handlers::openUnlockHandler()),
              handlerOf<RefreshStatisticsTask>(StatisticsHandler{
                  .dataReceiver = braiins_receivers::discoverReceiver,
                  .dataApplier = [](const auto &, const BraiinsUpdateStatisticsResult &result,
                                    Miner &miner) { braiins_appliers::discoverApplier(result, miner); },
              }),
              handlerOf<UpdateStatisticsTask>(StatisticsHandler{
                  .dataReceiver = braiins_receivers::updateStatsReceiver,
                  .dataApplier = [](const auto &, const BraiinsUpdateStatisticsResult &result,
                                    Miner &miner) { braiins_appliers::updateStatsApplier(result, miner); },
              }),
          })
{ }

// Built at the first call and then shared. braiinsDeviceFamily holds this function's address, so
// the signature has to match its `repository` field.
const Repository &braiinsRepository()
{
    static const BraiinsRepository repository;
    return repository;
}
