#pragma once

#include "services/isolate_service/isolate_result.h"

#include <memory>

class Miner;

// The discovery of a network group's devices.
//
// Only what the statistics refresh needs is declared so far; the probe, the discovery of new
// addresses and the group's storage come with the discovery itself.
class MinerDiscoverer {
public:
    virtual ~MinerDiscoverer() = default;

    // Discovers the miner's address again and refreshes or replaces its record; none when no
    // miner answers there.
    virtual IsolateResult<std::shared_ptr<Miner>> rescanMiner(std::shared_ptr<Miner> miner, int iteration) = 0;
};
