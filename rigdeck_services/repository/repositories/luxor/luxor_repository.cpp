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

LuxorRepository::LuxorRepository()
    : Repository({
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

QStringList LuxorRepository::repositoryLogTags() const
{
    return QStringList{QStringLiteral("Luxor")} + Repository::repositoryLogTags();
}

HttpClient LuxorRepository::createClient(const Miner &miner) const
{
    return _cgminer.createClient(miner);
}

void LuxorRepository::updateClient(const Miner &miner) const
{
    _cgminer.updateClient(miner);
    Repository::updateClient(miner);
}

void LuxorRepository::disposeClient(const Miner &miner) const
{
    _cgminer.disposeClient(miner);
    Repository::disposeClient(miner);
}

const Repository &luxorRepository()
{
    static const LuxorRepository repository;
    return repository;
}
