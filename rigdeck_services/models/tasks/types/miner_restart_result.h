#pragma once

#include "dto/miner/common/miner_restart_response.h"

#include <memory>
#include <utility>

class Miner;

// The per-device result of a configuration change: the device and whether the change needs a
// reboot or a restart of mining, which a chained ConditionalRebootRestartTask acts on.
using MinerRestartResult = std::pair<std::shared_ptr<Miner>, MinerRestartResponse>;
