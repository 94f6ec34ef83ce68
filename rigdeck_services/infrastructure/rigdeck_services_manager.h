#pragma once

#include "infrastructure/services_setup.h"

#include <QCoro/QCoroTask>
#include <memory>

class SettingsService;

// Starts and stops the engine as one unit behind either front end.
//
// The front end creates the settings service first, then a manager with it and its own
// `ServicesSetup`. The engine's services exist from `initServices` to `dispose`, in the
// order logging, worker pool, task service; the front end's services run inside that span.
// Main thread only.
class RigdeckServicesManager {
public:
    // Starts nothing.
    RigdeckServicesManager(std::shared_ptr<SettingsService> settingsService,
                           std::shared_ptr<ServicesSetup> setup);

    // Starts logging, the worker pool and the task service, then the front end's setup,
    // without waiting for it (its failure is reported and undoes nothing). A second call keeps
    // the logging and the pool and replaces the task service with an empty one. Throws
    // AppException without a settings service, before any worker has started.
    void initServices();

    // Stops the front end's services and waits for them, then disposes the settings service,
    // the worker pool, the task service and logging. The manager may go before it completes.
    QCoro::Task<void> dispose();

private:
    std::shared_ptr<SettingsService> _settingsService;
    std::shared_ptr<ServicesSetup> _setup;
};
