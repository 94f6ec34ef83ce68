/*
 * Connects the Auradine tasks to their receivers and appliers in two repositories. Both get the
 * same statistics handlers, bound to a different device interface: the locked one or the HTTP one.
 * AuradineRepository adds the commands and the unlock, and names the locked repository as its
 * reader for devices without a login. For a pool change it first turns the task's payload into the
 * type that the handler expects.
 */
#include "repository/repositories/auradine/auradine_repository.h"

#include "device_api/device_apis/auradine/auradine_device_api.h"
#include "device_api/device_apis/auradine/auradine_locked_device_api.h"
#include "models/miner/miner.h"
#include "models/tasks/implementations/change_pools_task.h"
#include "models/tasks/implementations/reboot_task.h"
#include "models/tasks/implementations/refresh_statistics_task.h"
#include "models/tasks/implementations/restart_task.h"
#include "models/tasks/implementations/unlock_task.h"
#include "models/tasks/implementations/update_statistics_task.h"
#include "repository/base/pool_slots.h"
#include "repository/base/shared_handlers.h"
#include "repository/repositories/auradine/auradine_appliers.h"
#include "repository/repositories/auradine/auradine_receivers.h"
#include "repository/repositories/cgminer/cgminer_repository.h"

namespace {

using namespace auradine_receivers;
using namespace auradine_appliers;

using Command = RepositoryActionHandler<std::any, void, void>;

// The statistics handlers keep references to these two objects, so they must live as long as the
// repositories.
const AuradineLockedDeviceApi lockedApi;
const AuradineDeviceApi unlockedApi;

} // namespace

// Static because it runs while the base class argument is being built, before there is an object
// to call it on. Only the reference to `api` is captured, so the interface must outlive the
// handlers; a temporary would leave them dangling.
Repository::Handlers BaseAuradineRepository::withStatistics(const AuradineDeviceInterface &api,
                                                            Handlers handlers)
{
    // A refresh is the full discovery read; the update below reads the statistics only.
    handlers.insert(
        handlerOf<RefreshStatisticsTask>(RepositoryActionHandler<std::any, void, AuradineDiscoverResult>{
            .dataReceiver =
                [&api](DeviceApiRequest<std::any> request) {
                    return discoverReceiver(api, std::move(request));
                },
            .dataApplier = [](const auto &, const AuradineDiscoverResult &result,
                              Miner &miner) { discoverApplier(result, miner); },
        }));
    handlers.insert(
        handlerOf<UpdateStatisticsTask>(RepositoryActionHandler<std::any, void, AuradineStatisticsResult>{
            .dataReceiver =
                [&api](DeviceApiRequest<std::any> request) {
                    return updateStatsReceiver(api, std::move(request));
                },
            .dataApplier = [](const auto &, const AuradineStatisticsResult &result,
                              Miner &miner) { updateStatsApplier(result, miner); },
        }));
    return handlers;
}

BaseAuradineRepository::BaseAuradineRepository(const AuradineDeviceInterface &api, Handlers handlers)
    : Repository(withStatistics(api, std::move(handlers)))
{ }

BaseAuradineRepository::BaseAuradineRepository(const AuradineDeviceInterface &api, Handlers handlers,
                                               LockedReading lockedReading)
    : Repository(withStatistics(api, std::move(handlers)), lockedReading)
{ }

// The family's tag goes in front of the base tags, which are kept.
QStringList BaseAuradineRepository::repositoryLogTags() const
{
    return QStringList{QStringLiteral("Auradine")} + Repository::repositoryLogTags();
}

// Passes no handlers of its own, so the two statistics tasks are all that this repository adds to
// the base.
AuradineLockedRepository::AuradineLockedRepository() : BaseAuradineRepository(lockedApi, {}) { }

// The locked interface talks to the device through cgminer, so the client comes from the cgminer
// repository and not from the base class.
HttpClient AuradineLockedRepository::createClient(const Miner &miner) const
{
    return stockCgMinerRepository().createClient(miner);
}

namespace {

// First called while AuradineRepository is being constructed, so this object is finished before
// that one and destroyed after it. The reader is therefore there for the whole life of the
// repository that refers to it.
const AuradineLockedRepository &lockedRepository()
{
    static const AuradineLockedRepository repository;
    return repository;
}

} // namespace

// The pool handler's applier reads the request itself, as the command returns no data: the pools
// that were sent become the record's. Restart and reboot change nothing in the record. The unlock
// is marked as available when locked, since otherwise it would go to the locked repository, which
// has no handler for it.
AuradineRepository::AuradineRepository()
    : BaseAuradineRepository(
          unlockedApi,
          {
              handlerOf<ChangePoolsTask>(
                  RepositoryActionHandler<AuradinePoolConfigurationChangeDto, MinerRestartResult, void>{
                      .dataReceiver = changePoolsReceiver,
                      .dataApplier = [](const auto &request,
                                        Miner &miner) { return changePoolsApplier(request.data, miner); },
                  }),
              handlerOf<RestartTask>(Command{.dataReceiver = restartReceiver, .dataApplier = emptyApplier}),
              handlerOf<RebootTask>(Command{.dataReceiver = rebootReceiver, .dataApplier = emptyApplier}),
              handlerOf<UnlockTask>(RepositoryActionHandler<std::any, void, ApiSessionPtr>{
                  .dataReceiver = unlockReceiver,
                  .dataApplier =
                      [](const auto &, ApiSessionPtr session, Miner &miner) {
                          shared_handlers::sessionApplier(std::move(session), miner);
                      },
                  .availableWhenLocked = true,
              }),
          },
          {.reader = lockedRepository(), .readerOnly = true})
{ }

// Only an exact ChangePoolsTask is converted; a class derived from it would get the base request
// unchanged.
DeviceApiRequest<std::any>
AuradineRepository::getDeviceBaseApiRequest(const MinersTask &task, const Miner &miner, int iteration) const
{
    auto request = Repository::getDeviceBaseApiRequest(task, miner, iteration);
    if (typeid(task) != typeid(ChangePoolsTask))
        return request;
    // This form of any_cast throws std::bad_any_cast when the payload has another type. The
    // reference points into `request`, which must stay alive until the new payload is built.
    const auto &changes = std::any_cast<const std::vector<std::optional<PoolChange>> &>(request.data);
    // A record without pools counts as an empty list, so the slot count passed on is 0; with three
    // known pools it is 3.
    const std::vector<MinerPool> current = miner.pools.value_or(std::vector<MinerPool>{});
    return request.copyWithData(std::any(AuradinePoolConfigurationChangeDto::fromMinerPoolList(
        changedPoolSlots(changes, current, current.size(), miner, iteration))));
}

const Repository &auradineRepository()
{
    static const AuradineRepository repository;
    return repository;
}
