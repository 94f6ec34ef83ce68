/*
 * Passes the devices on under the title "Start", not quiet and without a parameter.
 */
#pragma once

#include "models/tasks/base/void_result_miners_task.h"

// Starts mining on each device.
class StartTask : public VoidResultMinersTask {
public:
    explicit StartTask(Miners miners)
        : VoidResultMinersTask(std::move(miners), false, QStringLiteral("Start"))
    { }
};
