#pragma once

#include "models/tasks/types/miner_restart_result.h"
#include "repository/repositories/micro_bt/micro_bt_receivers.h"

class Miner;
class MinerFields;

// The main-thread side of the WhatsMiner tasks: what their data writes into the miner record.
namespace micro_bt_appliers {

// Offline exactly when no status page read; else every statistics field, absent values too.
void updateStatsApplier(const MicroBtStatisticsResult &result, MinerFields &miner);
// The statistics, then the model ("Whats Miner#Stock" without an overview) and firmware, then
// the pools and the pools form kept in the cache (both kept when no pools page read).
void discoverApplier(const MicroBtDiscoverResult &result, MinerFields &miner);
// The pools of the page the device answered with become the record's and its cache; mining
// restarts next.
MinerRestartResult changePoolsApplier(const WhatsMinerPools &page, Miner &miner);

// The pools form kept for the device: its form token authorises every write. None before a
// full read found a pools page.
std::optional<WhatsMinerPools> cachedPools(const MinerFields &miner);

} // namespace micro_bt_appliers
