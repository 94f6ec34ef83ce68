#pragma once

#include "models/tasks/base/void_result_miners_task.h"
#include "util/json/json.h"

// Writes settings taken from a source device to each device. The parameter is the Json
// object of those settings, cut to the chosen sections; a device's result is its
// MinerRestartResult.
class CloneSettingsTask : public VoidResultMinersTask {
public:
    CloneSettingsTask(Miners miners, Json settings)
        : VoidResultMinersTask(std::move(miners), false, QStringLiteral("Clone settings"),
                               {.param = std::move(settings)})
    { }
};
