#pragma once

#include "models/tasks/types/miner_restart_result.h"
#include "repository/repositories/kelvo/kelvo_receivers.h"

class Miner;

// The main-thread side of the Kelvo tasks: what their data writes into the miner record.
namespace kelvo_appliers {

void findMinerApplier(const IsEnabledParam &param, Miner &miner);
// After a firmware or settings change: the device is read anew at the next pass.
MinerRestartResult restartResultApplier(const KelvoSaveConfigResultDto &result, Miner &miner);
// The written poolSlots become the miner's pools, passwords included.
MinerRestartResult changePoolsApplier(const std::vector<KelvoPoolDto> &poolSlots,
                                      const MinerRestartResponse &response, Miner &miner);

// Offline exactly when none of the three statistics reads answered; then the fields of the
// replies that came.
void updateStatsApplier(const KelvoUpdateStatisticsResult &result, Miner &miner);
// The information, factory and settings fields, then everything updateStatsApplier does.
void discoverApplier(const KelvoDiscoverResult &result, Miner &miner);

} // namespace kelvo_appliers
