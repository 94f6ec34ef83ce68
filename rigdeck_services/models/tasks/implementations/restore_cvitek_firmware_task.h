#pragma once

#include "models/tasks/base/void_result_miners_task.h"

#include <algorithm>

// Restores the firmware of CVITEK control boards through the native plugin.
class RestoreCvitekFirmwareTask : public VoidResultMinersTask {
public:
    RestoreCvitekFirmwareTask(Miners miners, int parallelExecutionsLimit, bool quiet = false)
        : VoidResultMinersTask(std::move(miners), quiet, QStringLiteral("Restore firmware"),
                               {.parallelExecutionsLimit = parallelExecutionsLimit})
    { }

    // Half as many devices at a time as there are workers, and at least one: a width of 0
    // would start every device at once.
    static int parallelLimitFor(int workerCount) { return std::max(workerCount / 2, 1); }
};
