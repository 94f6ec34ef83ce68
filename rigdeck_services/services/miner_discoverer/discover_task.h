#pragma once

#include "models/tasks/base/task.h"
#include "runtime/device_ip_address.h"
#include "services/miner_discoverer/scan_runs.h"
#include "services/miners_service/miners_map.h"

#include <exception>
#include <memory>
#include <optional>
#include <vector>

class Miner;
class MinerDiscoverer;
struct SlidingWindow;

struct DiscoverTaskOptions {
    // The addresses to rescan; none, or an empty list, scans the whole group.
    std::optional<std::vector<DeviceIpAddress>> addresses;
    std::optional<int> parallelExecutionsLimit;
};

// A scan of a network group through its discoverer: one iteration per address of the group,
// or per listed address for a rescan. An iteration yields `DiscoverTask::Found` when a device was
// found or rescanned at its address, and fails with "Miner not found" when there is none. Not
// shown to the user: no notification, no history entry.
//
// A scan of the whole group hands the worker pool runs of addresses (ScanRuns), each worker a
// run of its share of the parallel limit at a time, rather than one address at a time: most
// addresses of a range hold nothing, and those are recorded a run at a time: the ones where no
// connect opened as soon as the run's connects have ended, the rest once the run is probed. An
// address where a device answered holds its place in the limit until the device's discovery
// ends.
class DiscoverTask : public Task {
public:
    // The map of the group's records after the scan: all of them, or those of the listed
    // addresses (none for an empty list).
    using Result = MinersMap;
    using Options = DiscoverTaskOptions;
    // What an iteration that found a device yields. The device is the one at the iteration's
    // address, so nothing of it is kept: the task stays the task service's latest after it has
    // ended, and a value per device (a record, or even an address on the heap) would hold
    // memory scattered over the whole heap for every device of the group long after its list
    // has gone. Small enough to sit inside the std::any that records it.
    struct Found { };

    DiscoverTask(std::shared_ptr<MinerDiscoverer> discoverer, int priority, Options options = {});

    const std::shared_ptr<MinerDiscoverer> &discoverer() const { return _discoverer; }
    // The addresses of a rescan; none for a scan of the whole group.
    const std::optional<std::vector<DeviceIpAddress>> &addresses() const { return _addresses; }

    std::any getIterationParam(int iteration) override { return iteration; }

    // The longest run a worker takes.
    static constexpr int maxRunLength = 64;

protected:
    QCoro::Task<void> runIterationsAtMost(int width) override;
    QCoro::Task<std::any> iterate(int iteration, std::any param) override;
    std::any createResultFromIterations() override;

private:
    // Whether the task rescans listed addresses rather than scanning the whole group.
    bool rescansListed() const;
    QCoro::Task<void> scanRun(std::vector<ScanAddress> run, std::shared_ptr<SlidingWindow> window);
    QCoro::Task<void> awaitDevice(int iteration, IsolateResult<std::shared_ptr<Miner>> discovery,
                                  std::shared_ptr<SlidingWindow> window);
    // What an iteration that found `miner` (or none) yields: Found, or the error of an address
    // without a device.
    std::any outcomeOf(std::shared_ptr<Miner> miner) const;

    std::shared_ptr<MinerDiscoverer> _discoverer;
    std::optional<std::vector<DeviceIpAddress>> _addresses;
    // The one error that every address without a device records.
    std::exception_ptr _notFound;
};
