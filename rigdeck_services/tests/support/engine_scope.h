#pragma once

// The process-wide settings service and worker pool that the engine's runtime code fetches
// for itself (repositories, tasks, miner records), for one test. Header-only: only the
// engine's test folders include it.

#include "services/isolate_service/isolate_service.h"
#include "services/settings_service/settings_service.h"

#include <memory>

namespace testing_support {

struct EngineScope {
    explicit EngineScope(AppSettings settings = AppSettings::defaults())
    {
        settingsService = SettingsService::initialize(std::move(settings));
        IsolateService::initialize(settingsService);
    }
    ~EngineScope()
    {
        IsolateService::dispose();
        SettingsService::dispose();
    }
    EngineScope(const EngineScope &) = delete;
    EngineScope &operator=(const EngineScope &) = delete;

    std::shared_ptr<SettingsService> settingsService;
};

} // namespace testing_support
