#pragma once

#include "models/tasks/base/void_result_miners_task.h"

// Resets each device's firmware to its initial state.
class ResetFirmwareTask : public VoidResultMinersTask {
public:
    explicit ResetFirmwareTask(Miners miners)
        : VoidResultMinersTask(std::move(miners), false, QStringLiteral("Reset firmware"))
    { }
};
