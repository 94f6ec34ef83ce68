#include "services/miner_discoverer/discover_task.h"

#include "exceptions/app_exception.h"
#include "models/miner/miner.h"
#include "services/miner_discoverer/miner_discoverer.h"
#include "services/miners_service/miners_storage.h"

namespace {

int iterationsOf(const MinerDiscoverer &discoverer,
                 const std::optional<std::vector<DeviceIpAddress>> &addresses)
{
    if (addresses && !addresses->empty())
        return static_cast<int>(addresses->size());
    discoverer.farm().checkScanSize(); // also keeps the count within an int
    return static_cast<int>(discoverer.farm().length());
}

} // namespace

DiscoverTask::DiscoverTask(std::shared_ptr<MinerDiscoverer> discoverer, int priority, Options options)
    : Task(discoverer->farm(), iterationsOf(*discoverer, options.addresses), options.parallelExecutionsLimit,
           priority, QStringLiteral("Discover Miners")),
      _discoverer(std::move(discoverer)), _addresses(std::move(options.addresses)),
      _notFound(
          std::make_exception_ptr(AppException(QStringLiteral("Miner not found"), {.suppressLogging = true})))
{ }

QCoro::Task<std::any> DiscoverTask::iterate(int iteration, std::any)
{
    std::shared_ptr<Miner> found;
    if (_addresses && !_addresses->empty()) {
        if (const auto known = _discoverer->storage()->miner(_addresses->at(iteration)))
            found = co_await abortOnCancel(_discoverer->rescanMiner(known, iteration));
    } else {
        found = co_await abortOnCancel(_discoverer->discoverMiner(iteration));
    }
    // Most addresses of a range hold nothing: not worth more than a trace line, nor a throw,
    // nor an error of their own.
    if (!found)
        co_return IterationFailure{_notFound};
    co_return found;
}

std::any DiscoverTask::createResultFromIterations(std::vector<std::any>)
{
    const MinersStorage &storage = *_discoverer->storage();
    if (!_addresses)
        return storage.miners();
    MinersMap::Records listed;
    for (const DeviceIpAddress &address : *_addresses)
        if (auto miner = storage.miner(address))
            listed.push_back(std::move(miner));
    return MinersMap(listed);
}
