/*
 * Checks the order in which the program's services start and stop, and which tasks count as run by
 * the user. A recording setup takes the place of the window's services and notes in a log whether
 * the engine was there at each call, so the order can be read from the log. The real setup is then
 * run by itself, from its start to the saves it writes at its end. The services are reached
 * through static accessors, where null means that one is stopped.
 */
#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"
#include "app_infrastructure/gui_services_setup.h"
#include "app_infrastructure/service_configurator.h"
#include "app_services/analytics_service/analytics_service.h"
#include "app_services/timer_service/timer_service.h"
#include "app_services/update_checking_service/update_checking_service.h"
#include "models/tasks/base/multi_task.h"
#include "models/tasks/implementations/conditional_reboot_restart_task.h"
#include "models/tasks/implementations/reboot_task.h"
#include "models/tasks/implementations/refresh_statistics_task.h"
#include "models/tasks/implementations/restore_cvitek_firmware_task.h"
#include "models/tasks/implementations/update_statistics_task.h"
#include "services/isolate_service/isolate_service.h"
#include "services/miners_task_service/miners_task_service.h"
#include "shell_scope.h"

#include <gmock/gmock.h>

using namespace testing_support;

namespace {

// Records when the window's own services start and stop, and what ran around them.
class RecordingSetup : public ServicesSetup {
public:
    // The log is held by reference: it belongs to the test and must outlive this object and the
    // configurator that shares it.
    explicit RecordingSetup(std::vector<std::string> &log) : _log(log) { }

    // Both coroutines finish without suspending, so their entries stand in the log in the order of
    // the calls.
    QCoro::Task<void> setup() override
    {
        _log.push_back(std::string("setup, engine ") + (engineRunning() ? "running" : "stopped"));
        co_return;
    }
    QCoro::Task<void> dispose() override
    {
        _log.push_back(std::string("dispose, engine ") + (engineRunning() ? "running" : "stopped"));
        co_return;
    }

private:
    // One missing service out of the four is enough for "stopped", so "running" in the log means
    // that the whole engine was up.
    static bool engineRunning()
    {
        return LoggingService::instance() && IsolateService::exists() && MinersTaskService::instance() &&
               SettingsService::instance();
    }
    std::vector<std::string> &_log;
};

} // namespace

TEST(ServiceConfiguratorTest, StartsTheEngineAroundTheWindowsServicesAndStopsInReverse)
{
    ShellScope scope;
    scope.engine.reset(); // the configurator makes its own
    std::vector<std::string> log;
    ServiceConfigurator configurator(std::make_shared<RecordingSetup>(log),
                                     [&log] { log.push_back("configured"); });
    // Nothing is awaited before this check: both steps are done by the time the constructor
    // returns, the callback after the setup.
    EXPECT_THAT(log, testing::ElementsAre("setup, engine running", "configured"));
    await(configurator.stop());
    // The window's services are disposed of while the engine still runs, so they can use it to the
    // end; the engine's own services are gone only once stop has finished.
    EXPECT_THAT(log, testing::ElementsAre("setup, engine running", "configured", "dispose, engine running"));
    EXPECT_FALSE(IsolateService::exists());
    EXPECT_EQ(MinersTaskService::instance(), nullptr);
    EXPECT_EQ(SettingsService::instance(), nullptr);
    // A second stop must not dispose of the setup again, so the log stays at three entries.
    await(configurator.stop()); // once only
    EXPECT_EQ(log.size(), 3u);
}

TEST(ServiceConfiguratorTest, ReportsOnlyTheTasksTheUserRuns)
{
    EngineScope engine;
    // The tasks get no miners: the answer depends on the kind of task alone.
    const MinersTask::Miners none;
    const auto chain = [](std::shared_ptr<Task> first, std::shared_ptr<Task> second) {
        return std::make_shared<MultiTask>(
            std::vector<std::shared_ptr<Task>>{std::move(first), std::move(second)});
    };
    // The same task stands in three cases. Alone or chained with another command it is reported,
    // but together with a restore it is not, so one unreported part silences the whole chain.
    auto reboot = std::make_shared<RebootTask>(none);
    struct Case {
        const char *name;
        std::shared_ptr<Task> task;
        bool reported;
    };
    const Case cases[] = {
        {"reboot", reboot, true},
        {"update statistics", std::make_shared<UpdateStatisticsTask>(none, nullptr), false},
        {"refresh statistics", std::make_shared<RefreshStatisticsTask>(none), false},
        {"restore", std::make_shared<RestoreCvitekFirmwareTask>(none, 1), false},
        {"chain with a restore", chain(reboot, std::make_shared<RestoreCvitekFirmwareTask>(none, 1)), false},
        {"chain of commands", chain(reboot, std::make_shared<ConditionalRebootRestartTask>(std::nullopt, 0)),
         true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ServiceConfigurator::isReported(QueuedTask(c.task)), c.reported) << c.name;
}

TEST(GuiServicesSetupTest, StartsTheWindowsServicesAndWritesTheirPendingSavesWhenStopping)
{
    ShellScope scope(std::chrono::hours(1)); // nothing is written before the stop
    await(StorageService::preloadData());
    std::vector<QString> applied;
    // Collects the names of the themes handed over, so that a second call would show up as well as
    // a wrong theme.
    GuiServicesSetup setup([&applied](UiThemePtr theme) { applied.push_back(theme->name()); });
    await(setup.setup());
    ASSERT_NE(UiDialogConstants::current(), nullptr);
    EXPECT_NE(TimerService::instance(), nullptr);
    EXPECT_NE(UpdateCheckingService::instance(), nullptr);
    EXPECT_NE(AnalyticsService::instance(), nullptr);
    // The theme may be handed over only after setup has returned, so it is waited for.
    ASSERT_TRUE(waitUntil([&] { return !applied.empty(); }));
    EXPECT_EQ(applied, std::vector{QStringLiteral("dark")});

    // With the delay of an hour this change is still unsaved when dispose is called, and only
    // dispose can bring it to the file.
    UiDialogConstants::current()->updateWith({.skippedBuild = 150});
    await(setup.dispose());
    EXPECT_EQ(UiDialogConstants::current(), nullptr);
    EXPECT_EQ(TimerService::instance(), nullptr);
    EXPECT_EQ(UpdateCheckingService::instance(), nullptr);
    EXPECT_EQ(AnalyticsService::instance(), nullptr);
    // Read straight from the disk and not through the storage service, whose copy in memory could
    // hold the value without it ever having been written.
    const Json written =
        Json::parse(ShellScope::read(ShellScope::dataFile(StorageFile::uiConstants)).toStdString());
    EXPECT_EQ(written.at("skippedBuild"), 150);
}
