#pragma once

#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"
#include "engine_scope.h"
#include "services/miners_task_service/miners_task_service.h"

#include <memory>

// The services a window benchmark's screens run on, started as the application starts them
// (settings, worker pool, task queue, the dialogs' constants) and disposed in reverse.
class WindowEngine {
public:
    explicit WindowEngine(AppSettings settings = AppSettings::defaults(),
                          UiDialogConstants::Values dialogs = {})
        : _engine(std::move(settings))
    {
        MinersTaskService::initialize();
        UiDialogConstants::setCurrent(std::make_unique<UiDialogConstants>(dialogs, nullptr, false));
    }
    ~WindowEngine()
    {
        UiDialogConstants::setCurrent(nullptr);
        MinersTaskService::dispose();
    }
    WindowEngine(const WindowEngine &) = delete;
    WindowEngine &operator=(const WindowEngine &) = delete;

    const std::shared_ptr<SettingsService> &settingsService() const { return _engine.settingsService; }

private:
    testing_support::EngineScope _engine;
};

// The defaults with the statistics never refreshed on their own, for benchmarks whose screens
// move only as they make them.
inline AppSettings withoutStatisticsRefresh()
{
    AppSettings settings = AppSettings::defaults();
    settings.minersService.statisticsRefreshTime = 0;
    return settings;
}
