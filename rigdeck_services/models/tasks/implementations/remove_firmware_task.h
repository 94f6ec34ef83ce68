#pragma once

#include "models/tasks/base/void_result_miners_task.h"

// Removes the firmware from each device. A device's result is its MinerRestartResult.
class RemoveFirmwareTask : public VoidResultMinersTask {
public:
    explicit RemoveFirmwareTask(Miners miners)
        : VoidResultMinersTask(std::move(miners), false, QStringLiteral("Remove firmware"))
    { }
};
