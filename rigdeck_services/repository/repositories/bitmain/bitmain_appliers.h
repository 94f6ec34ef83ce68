#pragma once

#include "models/tasks/types/miner_restart_result.h"
#include "repository/repositories/bitmain/bitmain_receivers.h"

class Miner;
class MinerFields;

// How the reads and commands of a stock Antminer are written into the miner record, on the
// main thread.
namespace bitmain_appliers {

// Keeps the session and whether it is a login; throws AppException
// "error.repository.device_not_unlocked" when it is not, so that the device stays locked and
// is read through the cgminer API.
void unlockApplier(const ApiSessionPtr &session, Miner &miner);

// Offline when every read failed; the locate signal, the pools and the configuration (kept in
// the record's cache for pool changes), then the S-series statistics and after them the
// Z-series ones, so that those win when a device answers both.
void updateStatsApplier(const BitmainUpdateStatisticsResult &result, MinerFields &miner);
// Model, MAC, firmware and host name from the system information (the model first, as it
// decides the Z-series unit), then the statistics, then the platform from the miner type.
void discoverApplier(const BitmainDiscoverResult &result, MinerFields &miner);

// The configuration a device last reported, as the record keeps it; none when it keeps none.
std::optional<AntminerConfDto> cachedConfig(const MinerFields &miner);

// The written pools, and the pair a chained reboot or restart reads.
MinerRestartResult changePoolsApplier(const AntminerConfDto &written, MinerRestartResponse response,
                                      Miner &miner);
// After a firmware change the next statistics update rediscovers the device.
MinerRestartResult updateStockFirmwareApplier(Miner &miner);
void installFirmwareApplier(MinerFields &miner);

} // namespace bitmain_appliers
