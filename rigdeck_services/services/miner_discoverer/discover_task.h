#pragma once

#include "models/tasks/base/task.h"
#include "runtime/device_ip_address.h"
#include "services/miners_service/miners_map.h"

#include <exception>
#include <memory>
#include <optional>
#include <vector>

class MinerDiscoverer;

struct DiscoverTaskOptions {
    // The addresses to rescan; none, or an empty list, scans the whole group.
    std::optional<std::vector<DeviceIpAddress>> addresses;
    std::optional<int> parallelExecutionsLimit;
};

// A scan of a network group through its discoverer: one iteration per address of the group,
// or per listed address for a rescan. An iteration yields the `std::shared_ptr<Miner>` found
// or rescanned, and fails with "Miner not found" when there is none. Not shown to the user:
// no notification, no history entry.
class DiscoverTask : public Task {
public:
    // The map of the group's records after the scan: all of them, or those of the listed
    // addresses (none for an empty list).
    using Result = MinersMap;
    using Options = DiscoverTaskOptions;

    DiscoverTask(std::shared_ptr<MinerDiscoverer> discoverer, int priority, Options options = {});

    const std::shared_ptr<MinerDiscoverer> &discoverer() const { return _discoverer; }
    // The addresses of a rescan; none for a scan of the whole group.
    const std::optional<std::vector<DeviceIpAddress>> &addresses() const { return _addresses; }

    std::any getIterationParam(int iteration) override { return iteration; }

protected:
    QCoro::Task<std::any> iterate(int iteration, std::any param) override;
    std::any createResultFromIterations(std::vector<std::any> results) override;

private:
    std::shared_ptr<MinerDiscoverer> _discoverer;
    std::optional<std::vector<DeviceIpAddress>> _addresses;
    // The one error that every address without a device records.
    std::exception_ptr _notFound;
};
