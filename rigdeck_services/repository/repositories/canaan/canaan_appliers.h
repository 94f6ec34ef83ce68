#pragma once

#include "models/tasks/types/miner_restart_result.h"
#include "repository/repositories/canaan/canaan_receivers.h"

class Miner;
class MinerFields;

// The main-thread side of the Avalon tasks: what their data writes into the miner record.
namespace canaan_appliers {

// Offline exactly when neither the summary nor the statistics read; then the summary's values
// and over them the statistics'.
void updateStatsApplier(const CanaanUpdateStatisticsResult &result, MinerFields &miner);
// The miner information ("Avalon#Stock" without it), the configuration's pools and the
// configuration kept in the cache, then the statistics.
void discoverApplier(const CanaanDiscoverResult &result, MinerFields &miner);
// The configuration read back, when there is one, becomes the record's pools and cache; the
// device needs neither a reboot nor a restart.
MinerRestartResult changePoolsApplier(const std::optional<AvalonCgConfigDto> &config, Miner &miner);

// The configuration a full read kept for the device; none before one read it.
std::optional<AvalonCgConfigDto> cachedConfig(const MinerFields &miner);

} // namespace canaan_appliers
