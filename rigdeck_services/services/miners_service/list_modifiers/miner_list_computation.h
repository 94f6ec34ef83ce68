#pragma once

#include "services/miners_service/list_modifiers/miner_list_modification_result.h"

#include <memory>
#include <vector>

class MinerFields;
class MinerListModifiers;

// The device list for a set of modifiers, computed on detached copies of the records (the
// worker pool's part of MinerListModifiers::apply; any thread may run it).
class MinerListComputation {
public:
    // Lets go of each record the list does not show once it is tested, while the record is
    // still in the cache: the copies' owner then lets go of the few left, instead of reaching
    // for every record again.
    static MinerListModificationResult compute(const MinerListModifiers &modifiers,
                                               std::vector<std::shared_ptr<const MinerFields>> &records);
};
