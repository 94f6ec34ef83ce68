#pragma once

#include "models/tasks/base/miners_task.h"

// Reads one device's autotune presets for the device panel; run directly on the device with
// iteration 0, never queued.
class GetPresetsTask : public MinersTask {
public:
    explicit GetPresetsTask(std::shared_ptr<Miner> miner)
        : MinersTask({std::move(miner)}, {}, true, QStringLiteral("Get presets"))
    { }
};
