#pragma once

#include "models/tasks/base/void_result_miners_task.h"
#include "models/tasks/types/miner_network_config_change.h"

#include <map>

// Changes the networking of each device. The parameter is the ConfigureNetworkTask::Changes
// map from a device's current address text to its change; a device's result is its
// MinerRestartResult.
class ConfigureNetworkTask : public VoidResultMinersTask {
public:
    using Changes = std::map<QString, MinerNetworkConfigChange>;

    ConfigureNetworkTask(Miners miners, Changes changes)
        : VoidResultMinersTask(std::move(miners), false, QStringLiteral("Configure network"),
                               {.param = std::move(changes)})
    { }
};
