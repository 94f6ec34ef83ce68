/*
 * Hands the devices, parameter, quiet flag and title to MinersTask one by one, and repacks only
 * `detailed` and the parallel limit into the options it passes on.
 */
#pragma once

#include "models/tasks/base/miners_task.h"

// The base of the per-device commands: no overall result.
class VoidResultMinersTask : public MinersTask {
public:
    using Options = NotifiableTask::Options;

    VoidResultMinersTask(Miners miners, bool quiet, QString title, Options options = {})
        : MinersTask(
              std::move(miners), std::move(options.param), quiet, std::move(title),
              {.detailed = options.detailed, .parallelExecutionsLimit = options.parallelExecutionsLimit})
    { }
};
