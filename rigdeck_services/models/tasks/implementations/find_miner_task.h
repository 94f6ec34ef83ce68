#pragma once

#include "dto/kelvo/is_enabled_param.h"
#include "models/tasks/base/void_result_miners_task.h"

// Switches each device's locate signal on or off; the parameter is the IsEnabledParam.
class FindMinerTask : public VoidResultMinersTask {
public:
    FindMinerTask(bool isEnabled, Miners miners)
        : VoidResultMinersTask(std::move(miners), false,
                               isEnabled ? QStringLiteral("Enable FindMiner")
                                         : QStringLiteral("Disable FindMiner"),
                               {.param = IsEnabledParam{.on = isEnabled}})
    { }
};
