#pragma once

#include "models/tasks/base/void_result_miners_task.h"

// Makes one pool slot (counted from 0) the active pool of each device; the parameter is that
// int index.
class SwitchPoolTask : public VoidResultMinersTask {
public:
    SwitchPoolTask(Miners miners, int poolIndex)
        : VoidResultMinersTask(std::move(miners), false, QStringLiteral("Switch pool"), {.param = poolIndex})
    { }
};
