/*
 * Passes the devices on under the title "Reboot", not quiet and without a parameter.
 */
#pragma once

#include "models/tasks/base/void_result_miners_task.h"

// Reboots each device.
class RebootTask : public VoidResultMinersTask {
public:
    explicit RebootTask(Miners miners)
        : VoidResultMinersTask(std::move(miners), false, QStringLiteral("Reboot"))
    { }
};
