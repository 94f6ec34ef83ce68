/*
 * Binds each WhatsMiner task to a receiver, which talks to the device, and an applier, which takes
 * the result to the miner's record, and prepares the request the receiver gets. A full read has to
 * come before a pool change, restart or reboot: those take their payload from the pools form kept
 * for the miner and are refused without it. The unlock supplies the session, and its handler alone
 * is marked as available on a locked device.
 */
#include "repository/repositories/micro_bt/micro_bt_repository.h"

#include "exceptions/app_exception.h"
#include "models/miner/miner.h"
#include "models/tasks/implementations/change_pools_task.h"
#include "models/tasks/implementations/reboot_task.h"
#include "models/tasks/implementations/refresh_statistics_task.h"
#include "models/tasks/implementations/restart_task.h"
#include "models/tasks/implementations/unlock_task.h"
#include "models/tasks/implementations/update_statistics_task.h"
#include "repository/base/pool_slots.h"
#include "repository/base/shared_handlers.h"
#include "repository/repositories/cgminer/cgminer_repository.h"
#include "repository/repositories/micro_bt/micro_bt_appliers.h"
#include "repository/repositories/micro_bt/micro_bt_receivers.h"

#include <typeindex>

namespace {

using namespace micro_bt_receivers;
using namespace micro_bt_appliers;

using TokenCommand = RepositoryActionHandler<WhatsMinerPools, void, void>;

// The refusal is thrown while the request is being built, so no command goes out without a form.
// An absent detail leaves messageParams unset rather than passing an empty list.
WhatsMinerPools requireCachedPools(const Miner &miner, const QString &refusal, std::optional<QString> detail)
{
    auto pools = cachedPools(miner);
    if (!pools)
        throw AppException(refusal,
                           {.messageParams = detail ? std::optional(QStringList{*detail}) : std::nullopt});
    return std::move(*pools);
}

} // namespace

// Each handler's first type argument is its receiver's payload and the last is what the receiver
// hands to the applier. getDeviceBaseApiRequest must put the matching type into the std::any:
// WhatsMinerPools for pool change, restart and reboot. Changing one side alone still compiles, as
// std::any hides the type until run time.
MicroBtRepository::MicroBtRepository()
    : Repository(
          {
              handlerOf<ChangePoolsTask>(
                  RepositoryActionHandler<WhatsMinerPools, MinerRestartResult, WhatsMinerPools>{
                      .dataReceiver = changePoolsReceiver,
                      .dataApplier = [](const auto &, WhatsMinerPools page,
                                        Miner &miner) { return changePoolsApplier(page, miner); },
                  }),
              handlerOf<RestartTask>(
                  TokenCommand{.dataReceiver = restartReceiver, .dataApplier = emptyApplier}),
              handlerOf<RebootTask>(
                  TokenCommand{.dataReceiver = rebootReceiver, .dataApplier = emptyApplier}),
              handlerOf<UnlockTask>(RepositoryActionHandler<std::any, void, ApiSessionPtr>{
                  .dataReceiver = unlockReceiver,
                  .dataApplier =
                      [](const auto &, ApiSessionPtr session, Miner &miner) {
                          shared_handlers::sessionApplier(std::move(session), miner);
                      },
                  .availableWhenLocked = true,
              }),
              handlerOf<RefreshStatisticsTask>(RepositoryActionHandler<std::any, void, MicroBtDiscoverResult>{
                  .dataReceiver = discoverReceiver,
                  .dataApplier = [](const auto &, const MicroBtDiscoverResult &result,
                                    Miner &miner) { discoverApplier(result, miner); },
              }),
              handlerOf<UpdateStatisticsTask>(
                  RepositoryActionHandler<std::any, void, MicroBtStatisticsResult>{
                      .dataReceiver = updateStatsReceiver,
                      .dataApplier = [](const auto &, const MicroBtStatisticsResult &result,
                                        Miner &miner) { updateStatsApplier(result, miner); },
                  }),
          },
          {.reader = stockCgMinerRepository()})
{ }

QStringList MicroBtRepository::repositoryLogTags() const
{
    return QStringList{QStringLiteral("MicroBt")} + Repository::repositoryLogTags();
}

DeviceApiRequest<std::any> MicroBtRepository::getDeviceBaseApiRequest(const MinersTask &task,
                                                                      const Miner &miner, int iteration) const
{
    auto request = Repository::getDeviceBaseApiRequest(task, miner, iteration);
    // typeid compares exact types, so a task class derived from one of these would fall through
    // and keep the base payload.
    const std::type_index type = typeid(task);
    if (type == typeid(RestartTask) || type == typeid(RebootTask))
        return request.copyWithData(
            std::any(requireCachedPools(miner, QStringLiteral("error.repository.operation_cancelled"),
                                        QStringLiteral("No access token"))));
    if (type == typeid(ChangePoolsTask)) {
        const WhatsMinerPools cached = requireCachedPools(
            miner, QStringLiteral("error.repository.change_pools_not_possible"), std::nullopt);
        // Throws std::bad_any_cast when the task's payload has another type. The reference points
        // into request, which must stay alive until the slots are built.
        const auto &changes = std::any_cast<const std::vector<std::optional<PoolChange>> &>(request.data);
        auto poolSlots =
            changedPoolSlots(changes, miner.pools.value_or(std::vector<MinerPool>{}), 3, miner, iteration);
        // The slots go into a copy of the form, so the page's token travels with the change.
        return request.copyWithData(std::any(cached.copyWith(std::move(poolSlots))));
    }
    return request;
}

HttpClient MicroBtRepository::createClient(const Miner &miner) const
{
    HttpClient::Options options = baseClientOptions(miner);
    options.baseUrl = QStringLiteral("https://") + miner.ip().hostText() + QStringLiteral("/cgi-bin/luci");
    options.acceptAnyCertificate = true;
    return HttpClient(std::move(options));
}

const Repository &microBtRepository()
{
    static const MicroBtRepository repository;
    return repository;
}
