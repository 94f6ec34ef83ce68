#pragma once

#include "models/tasks/base/void_result_miners_task.h"

// Stops mining on each device.
class StopTask : public VoidResultMinersTask {
public:
    explicit StopTask(Miners miners) : VoidResultMinersTask(std::move(miners), false, QStringLiteral("Stop"))
    { }
};
