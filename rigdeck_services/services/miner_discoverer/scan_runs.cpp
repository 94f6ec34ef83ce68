/*
 * Hands out a farm's enabled addresses in batches by worker, reading them off only as asked. The
 * constructor copies the start and length of each usable range into `_ranges`; next() then pulls
 * addresses from nextAddress(), drops each into its worker's slot in `_filling` and stops at the
 * first slot to fill up. The cursor only moves forward, so one object serves a single pass.
 */
#include "services/miner_discoverer/scan_runs.h"

#include "models/farm/farm.h"

#include <algorithm>

ScanRuns::ScanRuns(const Farm &farm, int workers, std::function<int(quint32)> workerOf, int runLength)
    : _workerOf(std::move(workerOf)), _runLength(std::max(1, runLength)),
      _filling(static_cast<std::size_t>(std::max(1, workers)))
{
    const auto &ranges = farm.ranges();
    for (int range = 0; range < ranges.size(); ++range) {
        const IpAddressRange &addresses = ranges.at(range);
        // Skipped ranges still count in `range` but not in `index`: with range 1 of 0 to 2
        // disabled, addresses carry range 0 or 2 while their index runs on without a gap.
        if (!addresses.isEnabled() || addresses.length() < 1)
            continue;
        const DeviceIpAddress &first = addresses.start();
        _ranges.push_back({.first = {.index = 0,
                                     .range = range,
                                     .ipCode = static_cast<quint32>(first.ipCode()),
                                     .port = first.port()},
                           .length = static_cast<int>(addresses.length()),
                           .ofPorts = addresses.isPortRange()});
    }
    for (auto &run : _filling)
        run.reserve(static_cast<std::size_t>(_runLength));
}

std::optional<std::vector<ScanAddress>> ScanRuns::next()
{
    while (const auto address = nextAddress()) {
        // A pool replaced meanwhile may have another number of workers.
        auto &run = _filling[static_cast<std::size_t>(_workerOf(address->ipCode)) % _filling.size()];
        run.push_back(*address);
        if (static_cast<int>(run.size()) == _runLength) {
            // Swapping in a reserved vector leaves the slot empty with room for its next run.
            std::vector<ScanAddress> full;
            full.reserve(static_cast<std::size_t>(_runLength));
            full.swap(run);
            return full;
        }
    }
    // Each call empties one slot, so later calls move on to the next until all are empty.
    for (auto &run : _filling)
        if (!run.empty())
            return std::exchange(run, {});
    return std::nullopt;
}

// Walks the addresses of each range, or the ports of a range of ports, as IpAddressRange::ipAt
// does.
std::optional<ScanAddress> ScanRuns::nextAddress()
{
    while (_range < _ranges.size() && _offset == _ranges[_range].length) {
        ++_range;
        _offset = 0;
    }
    if (_range == _ranges.size())
        return std::nullopt;
    const Range &range = _ranges[_range];
    ScanAddress address = range.first;
    address.index = _index++;
    // A port range keeps its address and needs a start port: 4028 with length 3 gives 4028, 4029,
    // 4030.
    if (range.ofPorts)
        *address.port += _offset;
    else
        address.ipCode += static_cast<quint32>(_offset);
    ++_offset;
    return address;
}
