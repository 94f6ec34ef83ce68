#pragma once

#include "models/settings/unlock_settings.h"
#include "models/tasks/base/void_result_miners_task.h"

// Logs in to each device with the unlock method of its vendor. The parameter is the
// UnlockSettings to use: the given ones merged over the application's, else the
// application's as they are now (no parameter when the application has none).
class UnlockTask : public VoidResultMinersTask {
public:
    explicit UnlockTask(Miners miners, bool quiet = false, std::optional<UnlockSettings> unlockSettings = {});
};
