// The miners service over simulated devices (and a few emulated ones) with a short refresh
// period: its scans, its refresh loop, its drops, its stop sweep and its list.

#include "discovery_scope.h"
#include "emulator_process.h"
#include "models/miner/miner.h"
#include "models/tasks/implementations/restore_cvitek_firmware_task.h"
#include "models/tasks/implementations/update_statistics_task.h"
#include "services/miner_discoverer/discover_task.h"
#include "services/miners_service/miners_service.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <set>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::waitUntil;

namespace {

DeviceIpAddress ip(const char *text)
{
    return DeviceIpAddress::fromAddress(QString::fromLatin1(text));
}

AppSettings loopSettings(double refreshSeconds, int rediscoveryIterations)
{
    AppSettings settings = testing_support::discoverySettings();
    settings.minersService.statisticsRefreshTime = refreshSeconds;
    settings.minersService.rediscoveryIterations = rediscoveryIterations;
    return settings;
}

class MinersServiceTest : public testing::Test {
protected:
    explicit MinersServiceTest(AppSettings settings = loopSettings(0.15, 3)) : scope(std::move(settings))
    {
        taskSubscription = MinersTaskService::instance()->currentTaskStream().listen(
            [this](const std::optional<QueuedTask> &queued) {
                if (queued)
                    tasks.push_back(queued->task());
            });
    }

    std::unique_ptr<MinersService> serviceOf(Farm farm)
    {
        return std::make_unique<MinersService>(std::move(farm));
    }

    // The tasks queued so far as letters: D for a scan, U for a statistics pass, anything else
    // by its title.
    std::string sequence() const
    {
        std::string letters;
        for (const auto &task : tasks)
            letters += task->isTaskOfType<DiscoverTask>()           ? "D"
                       : task->isTaskOfType<UpdateStatisticsTask>() ? "U"
                                                                    : task->title().toStdString();
        return letters;
    }

    std::shared_ptr<Miner> record(const MinersService &service, const char *address) const
    {
        return service.miners().value(ip(address));
    }

    testing_support::DiscoveryScope scope;
    std::vector<std::shared_ptr<Task>> tasks;
    Subscription taskSubscription;
    Farm simulated = testing_support::group("198.18.1.1", "198.18.1.3");
};

TEST_F(MinersServiceTest, AScanFillsTheRecordsAndTheList)
{
    const auto service = serviceOf(simulated);
    const auto listening = service->listModificationStream().listen([](const auto &) {});
    await(service->discoverMiners({.runAutoUpdate = false}));

    EXPECT_EQ(service->miners().size(), 3);
    EXPECT_EQ(sequence(), "D");
    EXPECT_EQ(tasks[0]->priority(), 0);
    EXPECT_FALSE(service->currentTask());
    EXPECT_FALSE(service->periodicalUpdatesRunning());
    ASSERT_TRUE(waitUntil([&] {
        return service->listModificationResult() && service->listModificationResult()->ips.size() == 3;
    }));
    EXPECT_EQ(service->listModificationResult()->totalSummary.deviceCount, 3);
}

// Making the list costs a copy of every record and a pass over them in the pool: nobody
// listening and nothing filtered, the records' publications leave it to the first listener.
TEST_F(MinersServiceTest, TheListIsMadeOnlyOnceSomeoneListens)
{
    const auto service = serviceOf(simulated);
    await(service->discoverMiners({.runAutoUpdate = false}));
    ASSERT_EQ(service->miners().size(), 3);
    EXPECT_FALSE(waitUntil([&] { return service->listModificationResult().has_value(); },
                           std::chrono::milliseconds(700)));

    const auto listening = service->listModificationStream().listen([](const auto &) {});
    ASSERT_TRUE(waitUntil([&] {
        return service->listModificationResult() && service->listModificationResult()->ips.size() == 3;
    }));
}

// The copies the list is made of would double what a large group holds: with no task running
// the records let go of them once the list is out, and the next list copies them anew.
TEST_F(MinersServiceTest, BetweenTasksTheRecordsLetGoOfTheCopiesTheListWasMadeOf)
{
    const auto service = serviceOf(simulated);
    const auto listening = service->listModificationStream().listen([](const auto &) {});
    await(service->discoverMiners({.runAutoUpdate = false}));
    ASSERT_TRUE(waitUntil([&] {
        return service->listModificationResult() && service->listModificationResult()->ips.size() == 3;
    }));

    const auto device = record(*service, "198.18.1.2");
    std::weak_ptr<const MinerFields> copy = device->sharedCopy();
    service->setModifiers(service->modifiers().copyWith({.search = QStringLiteral("198.18.1.2")}));
    ASSERT_TRUE(waitUntil([&] { return service->listModificationResult()->ips.size() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return copy.expired(); }));
    EXPECT_EQ(device->sharedCopy()->ip(), device->ip());
}

TEST_F(MinersServiceTest, TheLoopRescansEveryRthCycleThenEveryRMinusOne)
{
    const auto service = serviceOf(simulated);
    await(service->discoverMiners());
    ASSERT_TRUE(waitUntil([&] { return tasks.size() >= 8; }));
    // R = 3: cycles 1 and 2 read, cycle 3 rescans; after a rescan the counter goes on from 2.
    EXPECT_EQ(sequence().substr(0, 8), "DUUDUDUD");
    for (const auto &task : tasks)
        EXPECT_LT(task->priority(), 1);
}

class MinersServiceWithoutRediscoveryTest : public MinersServiceTest {
protected:
    MinersServiceWithoutRediscoveryTest() : MinersServiceTest(loopSettings(0.1, 0)) { }
};

TEST_F(MinersServiceWithoutRediscoveryTest, TheLoopOnlyReadsExceptWhenTheGroupIsEmpty)
{
    const auto service = serviceOf(simulated);
    await(service->discoverMiners());
    ASSERT_TRUE(waitUntil([&] { return tasks.size() >= 5; }));
    EXPECT_EQ(sequence().substr(0, 5), "DUUUU");
    service->dispose();

    tasks.clear();
    const auto empty = serviceOf(testing_support::group("127.82.4.20", "127.82.4.21")); // nothing listens
    await(empty->discoverMiners());
    ASSERT_TRUE(waitUntil([&] { return tasks.size() >= 3; }));
    EXPECT_EQ(sequence().substr(0, 3), "DDD");
}

class MinersServiceDropTest : public MinersServiceTest {
protected:
    MinersServiceDropTest() : MinersServiceTest(loopSettings(0.1, 5)) { }
};

TEST_F(MinersServiceDropTest, RecordsSilentForMoreThanRCyclesAreDropped)
{
    const auto service = serviceOf(simulated);
    await(service->discoverMiners());
    const auto gone = record(*service, "198.18.1.1");
    const auto kept = record(*service, "198.18.1.2");
    for (int i = 0; i < 6; ++i)
        gone->flags.setOffline(true);
    for (int i = 0; i < 5; ++i)
        kept->flags.setOffline(true);

    ASSERT_TRUE(waitUntil([&] { return tasks.size() >= 2; })); // the first cycle has begun
    EXPECT_FALSE(record(*service, "198.18.1.1"));
    EXPECT_EQ(record(*service, "198.18.1.2"), kept);
    EXPECT_EQ(service->miners().size(), 2);
}

class MinersServiceRescanEveryCycleTest : public MinersServiceTest {
protected:
    MinersServiceRescanEveryCycleTest() : MinersServiceTest(loopSettings(0.1, 1)) { }
};

TEST_F(MinersServiceRescanEveryCycleTest, DevicesThatStopAnsweringGoOfflineAndAreDroppedAfterRFailedScans)
{
    const auto service = serviceOf(simulated);
    await(service->discoverMiners());
    ASSERT_EQ(service->miners().size(), 3);
    const auto first = record(*service, "198.18.1.1");

    // From now on the group's simulated devices are not discovered, as if they were silent.
    UnlockSettings unlock;
    unlock.minersUnlock[FirmwareVendorEnum::mock] = UnlockMethod::doNotDiscover();
    service->setFarm(Farm(simulated.name(), simulated.ranges(), {.unlockSettings = unlock}));
    ASSERT_TRUE(waitUntil([&] { return first->flags.isOffline(); }));
    EXPECT_EQ(service->miners().size(), 3);
    ASSERT_TRUE(waitUntil([&] { return service->miners().empty(); }));
    // Dropped once its count was above R (the scan under way may still count the dropped record).
    EXPECT_GE(first->flags.offlineCounter(), 2);
    EXPECT_EQ(sequence().substr(0, 4), "DDDD");
}

TEST_F(MinersServiceTest, ARefreshTimeOfZeroEndsTheLoopAndANewOneStartsIt)
{
    const auto service = serviceOf(simulated);
    await(service->discoverMiners());
    ASSERT_TRUE(service->periodicalUpdatesRunning());

    scope.changeSettings([](AppSettings &settings) { settings.minersService.statisticsRefreshTime = 0; });
    ASSERT_TRUE(waitUntil([&] { return !service->periodicalUpdatesRunning(); }));
    const std::size_t queued = tasks.size();
    testing_support::spin(400ms);
    EXPECT_EQ(tasks.size(), queued);

    scope.changeSettings([](AppSettings &settings) { settings.minersService.statisticsRefreshTime = 0.1; });
    EXPECT_TRUE(service->periodicalUpdatesRunning());
    EXPECT_TRUE(waitUntil([&] { return tasks.size() > queued; }));
}

TEST_F(MinersServiceTest, AFullRescanEmptiesTheListAndSurvivesAnotherServicesStop)
{
    const auto service = serviceOf(simulated);
    await(service->discoverMiners({.runAutoUpdate = false}));
    const auto before = record(*service, "198.18.1.1");

    QCoro::Task<void> rescan = service->discoverMiners({.cleanCache = true, .runAutoUpdate = false});
    EXPECT_TRUE(service->miners().empty());
    ASSERT_EQ(tasks.back()->priority(), 10);
    EXPECT_EQ(tasks.back()->iterations(), 3);
    serviceOf(simulated)->stopPeriodicalUpdates(); // same group, another service
    await(std::move(rescan));

    EXPECT_EQ(tasks.back()->status(), TaskState::success);
    EXPECT_EQ(service->miners().size(), 3);
    EXPECT_NE(record(*service, "198.18.1.1"), before);
}

TEST_F(MinersServiceTest, ARescanOfASelectionCoversItAndRecomputesTheList)
{
    const auto service = serviceOf(testing_support::group("198.18.1.1", "198.18.1.5"));
    int lists = 0;
    const auto subscription = service->listModificationStream().listen([&](const auto &) { ++lists; });
    await(service->discoverMiners({.runAutoUpdate = false}));
    ASSERT_TRUE(waitUntil([&] {
        return service->listModificationResult() && service->listModificationResult()->ips.size() == 5;
    }));
    lists = 0;

    await(service->discoverMiners(
        {.addressesList = std::vector{ip("198.18.1.2"), ip("198.18.1.4"), ip("198.18.1.5")},
         .runAutoUpdate = false}));
    EXPECT_EQ(tasks.back()->iterations(), 3);
    EXPECT_EQ(service->miners().size(), 5);
    EXPECT_TRUE(waitUntil([&] { return lists > 0; }));
}

TEST_F(MinersServiceTest, FiltersNarrowTheListAndTheRefreshesToTheVisibleDevices)
{
    const auto service = serviceOf(testing_support::group("198.18.1.1", "198.18.1.4"));
    await(service->discoverMiners({.runAutoUpdate = false}));
    service->setModifiers(
        MinerListModifiers().copyWith({.isolatedIps = std::vector{ip("198.18.1.4"), ip("198.18.1.2")}}));
    ASSERT_TRUE(waitUntil([&] {
        return service->listModificationResult() && service->listModificationResult()->ips.size() == 2;
    }));
    EXPECT_EQ(service->listModificationResult()->ips, (std::vector{ip("198.18.1.2"), ip("198.18.1.4")}));

    // A scan without addresses rescans the visible devices.
    await(service->discoverMiners());
    EXPECT_EQ(tasks.back()->iterations(), 2);
    // The loop's statistics passes read them only.
    ASSERT_TRUE(waitUntil([&] { return tasks.back()->isTaskOfType<UpdateStatisticsTask>(); }));
    EXPECT_EQ(tasks.back()->iterations(), 2);
}

TEST_F(MinersServiceTest, TotalsOfAGroup)
{
    const auto service = serviceOf(simulated);
    auto [task, totals] = service->discoverSummary(2);
    EXPECT_EQ(task->parallelExecutionsLimit(), 2);
    const DevicesSummary summary = await(std::move(totals));
    EXPECT_EQ(summary.deviceCount, 3);
    EXPECT_EQ(summary.isOnline, true);
    EXPECT_FALSE(service->currentTask());

    const auto empty = serviceOf(testing_support::group("127.82.4.20", "127.82.4.21"));
    auto [emptyTask, emptyTotals] = empty->discoverSummary(1);
    EXPECT_EQ(await(std::move(emptyTotals)), DevicesSummary::empty());
}

class MinersServiceStopTest : public MinersServiceTest {
protected:
    static AppSettings patientSettings()
    {
        AppSettings settings = loopSettings(30, 5);
        settings.timeouts.receive = 10.0;
        return settings;
    }

    MinersServiceStopTest() : MinersServiceTest(patientSettings()) { }

    testing_support::EmulatorProcess emulator;
};

// A scan stopped while the devices it found are logged in to and read: the reads cut short say
// nothing about the devices, which are not listed as offline for them.
TEST_F(MinersServiceStopTest, AScanStoppedDuringTheFirstReadsListsNoDeviceForThem)
{
    QTemporaryDir folder;
    const QString traffic = folder.filePath(QStringLiteral("traffic.jsonl"));
    ASSERT_TRUE(
        emulator.start({"--traffic", traffic, "--device", "bitmain:first=127.113.1.1:count=2:latency=1s"}))
        << emulator.errorOutput().toStdString();
    const auto service = serviceOf(testing_support::group("127.113.1.1", "127.113.1.2"));
    QCoro::Task<void> scan = service->discoverMiners({.runAutoUpdate = false});
    const auto scanTask = tasks.back();
    // The logins have been checked: the first reads are under way.
    ASSERT_TRUE(waitUntil(
        [&] { return testing_support::devicesAsked(traffic, QStringLiteral("get_miner_conf")).size() == 2; },
        10s));
    scanTask->abort(true);
    await(std::move(scan));
    testing_support::spin(1500ms); // past the replies to the reads that were cut short
    EXPECT_TRUE(service->miners().empty());
}

TEST_F(MinersServiceStopTest, StoppingAbortsTheGroupsBackgroundScanOnly)
{
    ASSERT_TRUE(emulator.start({"--device", "braiins:first=127.82.4.1:count=2:latency=3s"}))
        << emulator.errorOutput().toStdString();
    const auto service = serviceOf(testing_support::group("127.82.4.1", "127.82.4.1", "slow"));
    const auto other = serviceOf(testing_support::group("127.82.4.2", "127.82.4.2", "other"));
    QCoro::Task<void> scan = service->discoverMiners();
    QCoro::Task<void> otherScan = other->discoverMiners({.runAutoUpdate = false});
    const auto scanTask = tasks[0];
    const auto otherTask = tasks[1];
    testing_support::spin(100ms);

    const auto started = std::chrono::steady_clock::now();
    service->stopPeriodicalUpdates();
    await(std::move(scan));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
    EXPECT_EQ(scanTask->status(), TaskState::cancelled);
    EXPECT_EQ(otherTask->status(), TaskState::processing);
    // An aborted scan still starts the refresh it was asked for.
    EXPECT_TRUE(service->periodicalUpdatesRunning());
    other->stopPeriodicalUpdates();
    await(std::move(otherScan));
}

// After a scan the firmware of CVITEK control boards is restored on the Antminer devices of
// platform "cv", half as many at a time as there are workers, when the group asks for it or,
// where the group says nothing, the application's unlock settings do. It writes firmware, so
// settings that say nothing never switch it on.
class CvitekRestoreTest : public MinersServiceTest {
protected:
    static AppSettings eightWorkers()
    {
        AppSettings settings = loopSettings(30, 5);
        settings.isolates.isolatesNumber = 8;
        return settings;
    }

    CvitekRestoreTest() : MinersServiceTest(eightWorkers())
    {
        // The plugin pins the devices' host keys in the user's data folder: this test's own.
        qputenv("XDG_DATA_HOME", dataFolder.path().toUtf8());
    }

    // The restoration a scan queued, if any.
    std::shared_ptr<Task> restoreAfterScan(const std::optional<UnlockSettings> &application,
                                           const std::optional<UnlockSettings> &group)
    {
        scope.changeSettings([&](AppSettings &settings) { settings.unlock = application; });
        tasks.clear();
        const auto service =
            serviceOf(Farm(QStringLiteral("boards"), {IpAddressRange(ip("127.82.9.1"), ip("127.82.9.4"))},
                           {.unlockSettings = group}));
        await(service->discoverMiners({.runAutoUpdate = false}), 60s);
        EXPECT_EQ(service->miners().size(), 3);
        for (const auto &task : tasks)
            if (task->isTaskOfType<RestoreCvitekFirmwareTask>())
                return task;
        return nullptr;
    }

    QTemporaryDir dataFolder;
    testing_support::EmulatorProcess emulator;
};

TEST_F(CvitekRestoreTest, TheSwitchOfTheGroupElseOfTheApplicationNeverAGuess)
{
    // Boards without a copy to restore: the restoration leaves them as they are.
    ASSERT_TRUE(emulator.start({"--device", "bitmain:first=127.82.9.1:count=2:platform=cv", "--device",
                                "bitmain:first=127.82.9.3:platform=aml"}))
        << emulator.errorOutput().toStdString();
    const auto switched = [](std::optional<bool> restore, bool withLogins = true) {
        UnlockSettings settings = withLogins ? UnlockSettings::defaults() : UnlockSettings{};
        settings.restoreCvitekFirmware = restore;
        return settings;
    };
    const struct {
        const char *name;
        std::optional<UnlockSettings> application;
        std::optional<UnlockSettings> group;
        bool restores;
    } cases[] = {
        {"application on", switched(true), std::nullopt, true},
        {"application silent", switched(std::nullopt), std::nullopt, false},
        {"application off", switched(false), std::nullopt, false},
        {"no application record, group silent", std::nullopt, switched(std::nullopt), false},
        {"no application record, group on", std::nullopt, switched(true), true},
        {"group off over application on", switched(true), switched(false, false), false},
        {"group on over application off", switched(false), switched(true, false), true},
    };
    for (const auto &[name, application, group, restores] : cases) {
        const auto restore = restoreAfterScan(application, group);
        ASSERT_EQ(restore != nullptr, restores) << name;
        if (!restore)
            continue;
        const auto &task = dynamic_cast<const MinersTask &>(*restore);
        ASSERT_EQ(task.iterations(), 2) << name;
        EXPECT_EQ((std::set{task.getIpByIteration(0)->toString(), task.getIpByIteration(1)->toString()}),
                  (std::set<QString>{"127.82.9.1", "127.82.9.2"}))
            << name;
        EXPECT_EQ(task.parallelExecutionsLimit(), 4) << name;
        EXPECT_TRUE(task.quiet()) << name;
        EXPECT_TRUE(restore->errors().empty()) << name; // the plugin reached both boards
    }
}

} // namespace
