#pragma once

#include "infrastructure/rigdeck_services_manager.h"
#include "infrastructure/services_setup.h"
#include "services/miners_task_service/queued_task.h"
#include "util/streams/stream_subject.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

// Starts every service of the window application when it is made and stops them on `stop`:
// the settings service from the defaults and the stored settings, then the engine's services
// manager with the window's own services as its set-up. While running it reports each task
// the user queues to analytics (not the scans, refreshes and restores the system starts by
// itself, also inside a chain).
class ServiceConfigurator : public QObject {
    Q_OBJECT

public:
    // `onServicesConfigured` runs once the services have started, without waiting for the
    // asynchronous part of the set-up.
    ServiceConfigurator(std::shared_ptr<ServicesSetup> setup,
                        const std::function<void()> &onServicesConfigured, QObject *parent = nullptr);
    ~ServiceConfigurator() override;

    // Stops the window's services, waits for their pending writes, then stops the engine's.
    QCoro::Task<void> stop();

    // Whether a queued task counts as one the user ran.
    static bool isReported(const QueuedTask &queued);

private:
    void handleTask(const std::optional<QueuedTask> &queued) const;

    std::unique_ptr<RigdeckServicesManager> _servicesManager;
    Subscription _taskSubscription;
    bool _stopped = false;
};
