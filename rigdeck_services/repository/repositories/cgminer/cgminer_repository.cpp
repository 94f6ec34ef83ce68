/*
 * Offers the two statistics reads over the cgminer API under a given label, and builds the clients
 * that carry them. The label travels with the appliers into the model text, while the transport is
 * shared by the clients of all instances.
 */
#include "repository/repositories/cgminer/cgminer_repository.h"

#include "device_api/device_apis/cgminer/cgminer_request_adapter.h"
#include "models/miner/miner.h"
#include "models/tasks/implementations/refresh_statistics_task.h"
#include "models/tasks/implementations/update_statistics_task.h"
#include "repository/repositories/cgminer/cgminer_appliers.h"
#include "repository/repositories/cgminer/cgminer_receivers.h"

namespace {

using Handler = RepositoryActionHandler<std::any, void, CgMinerUpdateStatisticsResult>;

} // namespace

// Both lambdas copy the label while the base class is being built, which happens before `_label`
// takes it by move; the captures therefore still see the full text.
CgMinerRepository::CgMinerRepository(QString label)
    : Repository({
          handlerOf<RefreshStatisticsTask>(Handler{
              .dataReceiver = cgminer_receivers::discoverReceiver,
              .dataApplier =
                  [label](const auto &, CgMinerUpdateStatisticsResult result, Miner &miner) {
                      cgminer_appliers::discoverStatsApplier(result, miner, label);
                  },
          }),
          handlerOf<UpdateStatisticsTask>(Handler{
              .dataReceiver = cgminer_receivers::updateStatsReceiver,
              .dataApplier =
                  [label](const auto &, CgMinerUpdateStatisticsResult result, Miner &miner) {
                      cgminer_appliers::updateStatsApplier(result, miner, label);
                  },
          }),
      }),
      _label(std::move(label))
{ }

QStringList CgMinerRepository::repositoryLogTags() const
{
    return QStringList{QStringLiteral("CGMiner")} + Repository::repositoryLogTags();
}

HttpClient CgMinerRepository::createClient(const Miner &miner) const
{
    // Created once, on the first call, and then held jointly by the clients through the shared
    // pointer.
    static const auto transport = std::make_shared<const CgMinerRequestAdapter>();
    HttpClient::Options options = baseClientOptions(miner);
    // Only the transport differs from the base client; the other options stay as the base class
    // set them for this miner.
    options.transport = transport;
    return HttpClient(std::move(options));
}

const CgMinerRepository &stockCgMinerRepository()
{
    static const CgMinerRepository repository(QStringLiteral("Stock"));
    return repository;
}
