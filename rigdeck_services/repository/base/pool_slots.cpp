/*
 * Merges requested pool changes with a device's current pools, slot by slot, into one full list,
 * or throws without returning a partial one.
 */
#include "repository/base/pool_slots.h"

#include "exceptions/app_exception.h"

#include <algorithm>

std::vector<MinerPool> changedPoolSlots(const std::vector<std::optional<PoolChange>> &changes,
                                        const std::vector<MinerPool> &current, std::size_t slotCount,
                                        const MinerFields &miner, int iteration)
{
    std::vector<MinerPool> poolSlots;
    // With slotCount 3, changes {none, B} and current pools {X, Y, Z}, the result is {X, B, Z}.
    const std::size_t count = std::max(slotCount, changes.size());
    for (std::size_t slot = 0; slot < count; ++slot) {
        if (slot < changes.size() && changes[slot]) {
            poolSlots.push_back(changes[slot]->toBaseMinerPool(miner, iteration));
        } else if (slot < current.size()) {
            poolSlots.push_back(current[slot]);
        } else {
            // Slots count from 0 here, pools from 1 in the message.
            throw AppException(QStringLiteral("error.repository.change_pools_not_possible"),
                               {.innerError = QStringLiteral("No current pool %1 to keep").arg(slot + 1)});
        }
    }
    return poolSlots;
}
