/*
 * Passes the devices on under the title "Restart", not quiet and without a parameter.
 */
#pragma once

#include "models/tasks/base/void_result_miners_task.h"

// Restarts mining on each device.
class RestartTask : public VoidResultMinersTask {
public:
    explicit RestartTask(Miners miners)
        : VoidResultMinersTask(std::move(miners), false, QStringLiteral("Restart"))
    { }
};
