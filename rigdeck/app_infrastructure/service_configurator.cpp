/*
 * Ties the services' lifetime to one object: the constructor loads the settings, hands them to the
 * services manager, starts the services and then listens to the task stream. Each task from that
 * stream passes through `handleTask`, which filters it with `isReported` before sending an
 * analytics event. `stop` undoes this in reverse, first the subscription and then the manager, and
 * the destructor calls it if nobody has.
 */
#include "app_infrastructure/service_configurator.h"

#include "app_infrastructure/constants.h"
#include "app_services/analytics_service/analytics_service.h"
#include "models/settings/app_settings.h"
#include "models/tasks/implementations/refresh_statistics_task.h"
#include "models/tasks/implementations/restore_cvitek_firmware_task.h"
#include "models/tasks/implementations/update_statistics_task.h"
#include "services/logging_service/logging_service.h"
#include "services/miner_discoverer/discover_task.h"
#include "services/miners_task_service/miners_task_service.h"
#include "services/settings_service/settings_service.h"
#include "util/class_name.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSysInfo>
#include <QThread>

namespace {
AppLogger uiLogger()
{
    return LoggingService::logger(LoggerNamesEnum::ui);
}
} // namespace

ServiceConfigurator::ServiceConfigurator(std::shared_ptr<ServicesSetup> setup,
                                         const std::function<void()> &onServicesConfigured, QObject *parent)
    : QObject(parent)
{
    // The settings are loaded before the manager is built, because it takes them in its
    // constructor.
    const auto settings = SettingsService::initialize(AppSettings::defaults());
    settings->loadSettings();
    _servicesManager = std::make_unique<RigdeckServicesManager>(settings, std::move(setup));
    _servicesManager->initServices();

    uiLogger().i(QStringLiteral("Starting ") + Constants::versionTag() + QStringLiteral(" (") +
                 Constants::versionString() + QStringLiteral(")"));
    // The first argument is normally the program's own path, so it is left out of the logged list.
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    // The joined arguments are filled in last, so a "%1" typed on the command line is logged as it
    // stands.
    uiLogger().i(QStringLiteral("System info:\nOS - %1 (%2)\nLocale - %3\nProcessors - %4\nArgs - [%5]\n")
                     .arg(QSysInfo::kernelType(), QSysInfo::prettyProductName(), QLocale::system().name())
                     .arg(QThread::idealThreadCount())
                     .arg(arguments.join(QStringLiteral(", "))));

    if (const auto tasks = MinersTaskService::instance())
        _taskSubscription = tasks->currentTaskStream().listen(
            [this](const std::optional<QueuedTask> &queued) { handleTask(queued); });
    if (onServicesConfigured)
        onServicesConfigured();
}

ServiceConfigurator::~ServiceConfigurator()
{
    // Whoever drops a running configurator still gets its services stopped, without waiting.
    if (!_stopped)
        stop();
}

QCoro::Task<void> ServiceConfigurator::stop()
{
    if (_stopped)
        co_return;
    // Set before the first suspension, so a second call, or the destructor during a pending stop,
    // returns at once and does not wait for the disposal.
    _stopped = true;
    uiLogger().i(QStringLiteral("Stop"));
    // Cancelled before the disposal starts, so no task event reaches `handleTask` while the
    // services shut down.
    _taskSubscription.cancel();
    // Moved into the coroutine's own frame, so the manager outlives this object when the
    // destructor starts the stop and does not wait for it. Nothing after the `co_await` may touch
    // a member.
    auto manager = std::move(_servicesManager);
    co_await manager->dispose();
}

bool ServiceConfigurator::isReported(const QueuedTask &queued)
{
    const Task &task = *queued.task();
    return !(task.isTaskOfType<DiscoverTask>() || task.isTaskOfType<UpdateStatisticsTask>() ||
             task.isTaskOfType<RestoreCvitekFirmwareTask>() || task.isTaskOfType<RefreshStatisticsTask>());
}

void ServiceConfigurator::handleTask(const std::optional<QueuedTask> &queued) const
{
    // The stream also carries an empty value, which has no task to report.
    if (!queued || !isReported(*queued))
        return;
    if (auto *analytics = AnalyticsService::instance())
        analytics->reportEvent(AnalyticsEvent(
            QStringLiteral("execute_miner_command"),
            {{"type", classNameOf(*queued->task())}, {"iterations", queued->task()->iterations()}}));
}
