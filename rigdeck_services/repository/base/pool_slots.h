#pragma once

#include "dto/miner/common/miner_pool.h"
#include "models/tasks/types/pool_change.h"

#include <cstddef>
#include <optional>
#include <vector>

class MinerFields;

// The pool slots a pool change leaves on a device whose slots are written as a whole: slot i
// takes change i when it is present (its templates expanded for the device), else the
// device's current pool i. The result has `slotCount` slots, or as many as there are changes
// when those are more: slots after the last change keep their pools too, so that a change of
// one pool never empties the others. A kept slot the current pools do not reach throws
// AppException "error.repository.change_pools_not_possible".
std::vector<MinerPool> changedPoolSlots(const std::vector<std::optional<PoolChange>> &changes,
                                        const std::vector<MinerPool> &current, std::size_t slotCount,
                                        const MinerFields &miner, int iteration);
