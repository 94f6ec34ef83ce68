#pragma once

#include "models/tasks/types/miner_restart_result.h"
#include "repository/repositories/auradine/auradine_receivers.h"

class Miner;
class MinerFields;

// The main-thread side of the Auradine tasks: what their data writes into the miner record.
namespace auradine_appliers {

// Offline exactly when fan, summary and temperature all gave nothing; then what each part
// gave. Fields whose values the device did not send keep theirs.
void updateStatsApplier(const AuradineStatisticsResult &result, MinerFields &miner);
// The identity report (model, firmware, MAC, serial; "Auradine#Stock" without one), the pools,
// then the statistics, the device counted offline once.
void discoverApplier(const AuradineDiscoverResult &result, MinerFields &miner);
// The sent pools become the record's; mining restarts next.
MinerRestartResult changePoolsApplier(const AuradinePoolConfigurationChangeDto &change, Miner &miner);

} // namespace auradine_appliers
