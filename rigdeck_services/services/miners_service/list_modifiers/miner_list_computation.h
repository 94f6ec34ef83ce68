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
    static MinerListModificationResult
    compute(const MinerListModifiers &modifiers,
            const std::vector<std::shared_ptr<const MinerFields>> &records);
};
