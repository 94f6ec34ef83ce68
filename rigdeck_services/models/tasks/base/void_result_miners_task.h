#pragma once

#include "models/tasks/base/miners_task.h"

struct VoidResultMinersTaskOptions {
    bool detailed = false;
    std::optional<int> parallelExecutionsLimit;
    std::any param;
};

// The base of the per-device commands: no overall result.
class VoidResultMinersTask : public MinersTask {
public:
    using Options = VoidResultMinersTaskOptions;

    VoidResultMinersTask(Miners miners, bool quiet, QString title, Options options = {})
        : MinersTask(std::move(miners), std::move(options.param), quiet, std::move(title),
                     {.detailed = options.detailed, .parallelExecutionsLimit = options.parallelExecutionsLimit})
    {
    }
};
