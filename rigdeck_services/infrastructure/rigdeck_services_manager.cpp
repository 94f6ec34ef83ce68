/*
 * Brings the engine's services up in a fixed order with the front end's setup last, and takes them
 * down with the front end's teardown first. Setup runs as a coroutine nobody awaits, while the
 * teardown is awaited before any engine service is disposed.
 */
#include "infrastructure/rigdeck_services_manager.h"

#include "services/isolate_service/isolate_service.h"
#include "services/logging_service/logging_service.h"
#include "services/miners_task_service/miners_task_service.h"
#include "services/settings_service/settings_service.h"
#include "services/storage_service/storage_service.h"
#include "util/uncaught_error.h"

namespace {
QCoro::Task<void> startFrontEnd(std::shared_ptr<ServicesSetup> setup)
{
    // Nobody awaits this task, so an exception leaving it would go unseen; it is reported here
    // instead.
    try {
        co_await setup->setup();
    } catch (...) {
        reportUncaughtError("Services setup", std::current_exception());
    }
}
} // namespace

RigdeckServicesManager::RigdeckServicesManager(std::shared_ptr<SettingsService> settingsService,
                                               std::shared_ptr<ServicesSetup> setup)
    : _settingsService(std::move(settingsService)), _setup(std::move(setup))
{ }

void RigdeckServicesManager::initServices()
{
    LoggingService::initialize(_settingsService);
    StorageService::logStartFindings();
    IsolateService::initialize(_settingsService);
    MinersTaskService::initialize();
    startFrontEnd(_setup);
}

QCoro::Task<void> RigdeckServicesManager::dispose()
{
    const auto setup = _setup; // the manager itself may be gone when the teardown completes
    try {
        co_await setup->dispose();
    } catch (...) {
        // The engine still stops: what the teardown left undone cannot be saved by waiting.
        reportUncaughtError("Services teardown", std::current_exception());
    }
    // From here on only static calls follow, so nothing touches a member of a manager that may
    // already be gone.
    SettingsService::dispose();
    IsolateService::dispose();
    MinersTaskService::dispose();
    LoggingService::dispose();
}
