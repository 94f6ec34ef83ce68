#pragma once

#include "models/tasks/base/void_result_miners_task.h"

// Reads each device's statistics into its record, in the background.
class RefreshStatisticsTask : public VoidResultMinersTask {
public:
    explicit RefreshStatisticsTask(Miners miners)
        : VoidResultMinersTask(std::move(miners), true, QStringLiteral("Refresh statistics"))
    { }
};
