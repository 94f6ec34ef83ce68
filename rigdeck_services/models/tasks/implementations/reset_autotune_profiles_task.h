/*
 * Passes the devices on under its own title, not quiet and with default options, so no parameter
 * is set.
 */
#pragma once

#include "models/tasks/base/void_result_miners_task.h"

// Drops each device's tuned profiles.
class ResetAutotuneProfilesTask : public VoidResultMinersTask {
public:
    explicit ResetAutotuneProfilesTask(Miners miners)
        : VoidResultMinersTask(std::move(miners), false, QStringLiteral("Reset Autotune profiles"))
    { }
};
