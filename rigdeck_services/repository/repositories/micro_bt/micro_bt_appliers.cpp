/*
 * Writes WhatsMiner reads into the miner record. Discovery builds on the statistics step, and both
 * discovery and a pool change store pools through keepPools(), which cachedPools() later reads
 * back.
 */
#include "repository/repositories/micro_bt/micro_bt_appliers.h"

#include "models/miner/miner.h"
#include "repository/base/miner_cache.h"

#include <cmath>

namespace {

// Keeping and finding must use this same key.
constexpr const char *poolsEntry = "pools";

// Record and cache are updated together, so the stored form belongs to the pools shown.
void keepPools(const WhatsMinerPools &pools, MinerFields &miner)
{
    miner.pools = pools.pools;
    miner_cache::keep(miner, poolsEntry, pools);
}

} // namespace

namespace micro_bt_appliers {

void updateStatsApplier(const MicroBtStatisticsResult &result, MinerFields &miner)
{
    // An offline device keeps its last values, because nothing below runs.
    miner.flags.setOffline(!result.stats);
    if (!result.stats)
        return;
    const WhatsMinerStats &stats = *result.stats;
    miner.hashrateUnits = stats.hashrateUnits;
    miner.hashrate = stats.hashrate;
    // Without a reported rate the status stays as it was; a rate of 0 means stopped.
    if (stats.hashrate)
        miner.setMinerStatus(stats.hashrate->hashrate > 0 ? MinerStateEnum::mining : MinerStateEnum::stopped);
    miner.cooling = CoolingDto{.fans = stats.fans};
    miner.chipTemp = stats.chipTemp;
    // The bound keeps the conversion within int's range; NaN fails the comparison and also gives
    // no power.
    miner.power =
        stats.power && std::abs(*stats.power) < 1e9 ? std::optional(int(*stats.power)) : std::nullopt;
    miner.uptime = stats.uptime;
}

void discoverApplier(const MicroBtDiscoverResult &result, MinerFields &miner)
{
    updateStatsApplier(result, miner);
    if (result.overview) {
        miner.model =
            result.overview->model.value_or(QStringLiteral("Whats Miner")) + QStringLiteral("#Stock");
        miner.firmware =
            FirmwareDto{.version = result.overview->firmwareVersion, .installType = QStringLiteral("nand")};
    } else {
        // The firmware is left as it was here.
        miner.model = QStringLiteral("Whats Miner#Stock");
    }
    if (result.pools)
        keepPools(*result.pools, miner);
}

MinerRestartResult changePoolsApplier(const WhatsMinerPools &page, Miner &miner)
{
    keepPools(page, miner);
    // shared_from_this() requires the miner to be owned by a shared_ptr.
    return {miner.shared_from_this(), MinerRestartResponse{.rebootRequired = false, .restartRequired = true}};
}

std::optional<WhatsMinerPools> cachedPools(const MinerFields &miner)
{
    return miner_cache::find<WhatsMinerPools>(miner, poolsEntry);
}

} // namespace micro_bt_appliers
