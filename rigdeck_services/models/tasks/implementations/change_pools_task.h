#pragma once

#include "models/tasks/base/void_result_miners_task.h"
#include "models/tasks/types/pool_change.h"

#include <optional>
#include <vector>

// Changes the pools of each device: one entry per pool slot (at most three), an absent entry
// keeps that slot. The parameter is the std::vector<std::optional<PoolChange>>; a device's
// result is its MinerRestartResult.
class ChangePoolsTask : public VoidResultMinersTask {
public:
    ChangePoolsTask(Miners miners, std::vector<std::optional<PoolChange>> pools)
        : VoidResultMinersTask(std::move(miners), false, QStringLiteral("Change pools"),
                               {.param = std::move(pools)})
    { }
};
