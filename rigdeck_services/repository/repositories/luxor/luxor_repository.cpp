/*
 * Connects the LuxOS tasks to the code that carries them out. Each statistics or removal handler
 * pairs a receiver, which talks to the device, with an applier, which takes the receiver's result
 * and writes the miner record. The receiver's result type must therefore match the last type of
 * the handler's alias.
 */
#include "repository/repositories/luxor/luxor_repository.h"

#include "models/miner/miner.h"
#include "models/tasks/implementations/refresh_statistics_task.h"
#include "models/tasks/implementations/remove_firmware_task.h"
#include "models/tasks/implementations/unlock_task.h"
#include "models/tasks/implementations/update_statistics_task.h"
#include "repository/base/shared_handlers.h"
#include "repository/repositories/luxor/luxor_appliers.h"
#include "repository/repositories/luxor/luxor_receivers.h"

namespace {

using StatisticsHandler = RepositoryActionHandler<std::any, void, LuxorUpdateStatisticsResult>;
using RemovalHandler = RepositoryActionHandler<std::any, MinerRestartResult, CgminerResponseDto>;

} // namespace

// A refresh uses the discovery pair, which also sets the model, and a periodic update the smaller
// statistics pair. Both share one result type, so the compiler would not notice a receiver or
// applier put in the wrong entry. The removal ignores the content of the reply and asks for a
// rescan.
LuxorRepository::LuxorRepository()
    : CgMinerVendorRepository(
          QStringLiteral("Luxor"),
          {
              handlerOf<RemoveFirmwareTask>(RemovalHandler{
                  .dataReceiver = luxor_receivers::removeFirmwareReceiver,
                  .dataApplier = [](const auto &, const CgminerResponseDto &,
                                    Miner &miner) { return shared_handlers::rescanAfterRemoval(miner); },
              }),
              handlerOf<UnlockTask>(shared_handlers::openUnlockHandler()),
              handlerOf<RefreshStatisticsTask>(StatisticsHandler{
                  .dataReceiver = luxor_receivers::discoverReceiver,
                  .dataApplier = [](const auto &, const LuxorUpdateStatisticsResult &result,
                                    Miner &miner) { luxor_appliers::discoverApplier(result, miner); },
              }),
              handlerOf<UpdateStatisticsTask>(StatisticsHandler{
                  .dataReceiver = luxor_receivers::updateStatsReceiver,
                  .dataApplier = [](const auto &, const LuxorUpdateStatisticsResult &result,
                                    Miner &miner) { luxor_appliers::updateStatsApplier(result, miner); },
              }),
          })
{ }

// The static local is built once, even when several threads make the first call, and the reference
// stays valid until the program ends.
const Repository &luxorRepository()
{
    static const LuxorRepository repository;
    return repository;
}
