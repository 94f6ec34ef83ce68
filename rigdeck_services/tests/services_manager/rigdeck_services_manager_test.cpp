/*
 * Starts and stops the engine's services through their manager and checks what is alive at each
 * point. A fake front end writes down the running services whenever it is called and then waits on
 * completers that the test controls, which lets a test stop the sequence in the middle. The
 * services are process-wide, so the fixture clears them after each test and keeps their files in a
 * temporary folder. A separate test at the end checks how the standard folders are resolved.
 */
#include "exceptions/app_exception.h"
#include "infrastructure/rigdeck_services_manager.h"
#include "services/isolate_service/isolate_service.h"
#include "services/logging_service/logging_service.h"
#include "services/miners_task_service/miners_task_service.h"
#include "services/settings_service/settings_service.h"
#include "services/storage_service/storage_service.h"
#include "test_event_loop.h"
#include "util/completer.h"
#include "util/files/base_directories.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using testing::ElementsAre;
using testing_support::await;
using testing_support::waitUntil;

namespace {

// Which of the services live at a moment, as one line.
std::string runningServices()
{
    std::string line;
    // The order of the calls below fixes the order of the names, and the expected texts such as
    // "settings logging pool tasks" depend on it.
    const auto add = [&](bool running, const char *name) {
        if (running)
            line += line.empty() ? name : std::string(" ") + name;
    };
    add(SettingsService::instance() != nullptr, "settings");
    add(LoggingService::instance() != nullptr, "logging");
    add(IsolateService::exists(), "pool");
    add(MinersTaskService::instance() != nullptr, "tasks");
    return line.empty() ? "none" : line;
}

// A front end that notes what runs when it is called and finishes its teardown only when
// the test says so.
class RecordingSetup : public ServicesSetup {
public:
    // Notes the call before it can fail, so a failed setup still leaves its entry. As this is a
    // coroutine, the exception travels in the returned task and is not thrown at the call.
    QCoro::Task<void> setup() override
    {
        calls.push_back("setup: " + runningServices());
        if (failSetup)
            throw AppException(QStringLiteral("analytics platform unavailable"));
        co_await setupDone.future();
    }

    // Takes one snapshot on entry and one after the wait, so a service stopped during the teardown
    // would be missing from the second.
    QCoro::Task<void> dispose() override
    {
        calls.push_back("dispose: " + runningServices());
        co_await disposeDone.future();
        // Writes the delayed saves to disk while the engine's services still run.
        co_await StorageService::flush();
        calls.push_back("disposed: " + runningServices());
    }

    std::vector<std::string> calls;
    bool failSetup = false;
    // Stays open during the tests, so a manager that waited for the setup would never return from
    // initServices. TearDown completes it.
    Completer<void> setupDone;
    Completer<void> disposeDone;
};

class RigdeckServicesManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        BaseDirectories::set(tmp.filePath(QStringLiteral("support")), tmp.filePath(QStringLiteral("logs")));
        StorageService::configure({});
    }

    void TearDown() override
    {
        // Lets the setups still waiting run to their end.
        if (!frontEnd->setupDone.isCompleted())
            frontEnd->setupDone.complete();
        // Completing only makes the waiting coroutines ready; they need a few turns of the event
        // loop to finish before the services go away.
        testing_support::spin(std::chrono::milliseconds(5));
        // Needed for tests that never dispose their manager, such as the one with the failing
        // setup. The settings go last.
        LoggingService::dispose();
        MinersTaskService::dispose();
        IsolateService::dispose();
        SettingsService::dispose();
        BaseDirectories::set({}, {});
    }

    // Also installs the process-wide settings service, so "settings" counts as running before a
    // manager is started.
    static std::shared_ptr<SettingsService> settingsWithWorkers(int isolatesNumber)
    {
        AppSettings settings = AppSettings::defaults();
        settings.isolates.isolatesNumber = isolatesNumber;
        return SettingsService::initialize(std::move(settings));
    }

    QTemporaryDir tmp;
    // Shared with the manager, so the recorded calls can still be read after the manager has been
    // disposed.
    std::shared_ptr<RecordingSetup> frontEnd = std::make_shared<RecordingSetup>();
};

TEST_F(RigdeckServicesManagerTest, TheEngineRunsAroundTheFrontEndAndStopsOnlyAfterItsTeardown)
{
    RigdeckServicesManager manager(settingsWithWorkers(3), frontEnd);
    manager.initServices();
    EXPECT_EQ(runningServices(), "settings logging pool tasks") << "initServices does not wait for the setup";
    EXPECT_EQ(IsolateService::instance().isolatesNumber(), 3);

    bool disposed = false;
    // The lambda has a name for a reason: a coroutine reaches its captures through the lambda
    // object, which must therefore live until the coroutine ends. A temporary would be gone after
    // the first suspension.
    auto disposing = [&]() -> QCoro::Task<void> {
        co_await manager.dispose();
        disposed = true;
    };
    auto running = disposing();
    // Gives a manager that does not wait 20 ms to show itself by stopping services early.
    testing_support::spin(std::chrono::milliseconds(20));
    EXPECT_FALSE(disposed);
    EXPECT_EQ(runningServices(), "settings logging pool tasks")
        << "the engine waits for the front end's teardown";

    frontEnd->disposeDone.complete();
    ASSERT_TRUE(waitUntil([&] { return disposed; }));
    // Includes the settings service, although the test created that one and the manager only
    // received it.
    EXPECT_EQ(runningServices(), "none");
    EXPECT_THAT(frontEnd->calls,
                ElementsAre("setup: settings logging pool tasks", "dispose: settings logging pool tasks",
                            "disposed: settings logging pool tasks"));
}

TEST_F(RigdeckServicesManagerTest, StartingWithoutASettingsServiceFailsBeforeAnyWorkerStarts)
{
    RigdeckServicesManager manager(nullptr, frontEnd);
    EXPECT_THROW(manager.initServices(), AppException);
    EXPECT_FALSE(IsolateService::exists());
    EXPECT_EQ(MinersTaskService::instance(), nullptr);
    // The front end is not called either, so a failed start leaves nothing to tear down.
    EXPECT_TRUE(frontEnd->calls.empty());
}

TEST_F(RigdeckServicesManagerTest, AFailingSetupLeavesTheEngineRunning)
{
    frontEnd->failSetup = true;
    RigdeckServicesManager manager(settingsWithWorkers(2), frontEnd);
    // Returns normally although the setup throws: the failure stays within the setup's own task.
    manager.initServices();
    testing_support::spin(std::chrono::milliseconds(10));
    EXPECT_EQ(runningServices(), "settings logging pool tasks");
}

TEST_F(RigdeckServicesManagerTest, ASaveWaitingForItsDelayIsOnDiskOnceDisposeCompletes)
{
    RigdeckServicesManager manager(settingsWithWorkers(2), frontEnd);
    manager.initServices();
    StorageService::saveData(StorageFile::presets, {{"pools", Json::array()}}); // written 15 s later

    // Completed beforehand, because the teardown waits for it and the await on the next line would
    // otherwise not end.
    frontEnd->disposeDone.complete();
    await(manager.dispose());
    QFile presets(StorageService::dataFilePath(StorageFile::presets));
    ASSERT_TRUE(presets.open(QIODevice::ReadOnly));
    // Compares parsed values, so the layout of the written file does not matter.
    EXPECT_EQ(Json::parse(presets.readAll().toStdString()), Json({{"pools", Json::array()}}));
}

TEST_F(RigdeckServicesManagerTest, AfterDisposeANewManagerBuildsANewPoolOfItsConfiguredSize)
{
    {
        RigdeckServicesManager first(settingsWithWorkers(2), frontEnd);
        first.initServices();
        // A completer stays completed, so the same front end does not hold up a later teardown.
        frontEnd->disposeDone.complete();
        await(first.dispose());
    }
    RigdeckServicesManager second(settingsWithWorkers(5), frontEnd);
    second.initServices();
    EXPECT_EQ(IsolateService::instance().isolatesNumber(), 5);
    // Running a job proves that the new workers accept work; the number of workers alone would not
    // show it.
    EXPECT_EQ(
        await(IsolateService::instance().runIsolated([](auto, auto) -> QCoro::Task<int> { co_return 7; })),
        7);
}

// The warm-up resolves the folders before any service: the data and session logs under the
// platform's application data folder, the per-session logs' default in its cache folder.
TEST(BaseDirectoriesTest, ResolvesTheSupportFolderAndTheDefaultLogFolderInTheCache)
{
    // Qt then returns separate test locations, which keeps the user's real folders out of the
    // test. It has to be set before the folders are resolved and is switched off again at the end,
    // as it applies to the whole process.
    QStandardPaths::setTestModeEnabled(true);
    BaseDirectories::resolve();
    const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    EXPECT_EQ(BaseDirectories::appSupportDirectory(), support);
    EXPECT_EQ(StorageService::dataFilePath(StorageFile::uiConstants),
              support + QStringLiteral("/data/defaults.json"));
    EXPECT_EQ(LoggingSettings::defaults().logFilesPath, cache + QStringLiteral("/logs"));
    BaseDirectories::set({}, {});
    QStandardPaths::setTestModeEnabled(false);
}

} // namespace
