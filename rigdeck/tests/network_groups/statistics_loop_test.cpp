// The statistics loop over real scans: simulated devices (198.18.0.0/15) and emulated ones
// on loopback addresses, with the loop's pauses on a clock the test moves.

#include "emulator_process.h"
#include "groups_scope.h"
#include "loopback_block.h"
#include "services/miner_discoverer/discover_task.h"

#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::farmOf;
using testing_support::GroupsScope;
using testing_support::waitUntil;

namespace {

// The group scans queued so far, by group name, with the fake time of their start.
class ScanLog {
public:
    // The clock and the running task service must exist before a log is made, and the log keeps a
    // reference to the clock, so the clock has to outlive it.
    explicit ScanLog(const testing_support::CountingClock &clock) : _clock(clock)
    {
        // The callback holds `this`, so a log must stay where it was built. `_subscription` is
        // declared last and so is destroyed before the vector the callback appends to.
        _subscription = MinersTaskService::instance()->currentTaskStream().listen(
            [this](const std::optional<QueuedTask> &queued) {
                // The stream also reports an empty value and tasks of other types. Leaving them
                // out here lets the tests read `scans[0]`, `scans[5]` or `scans.size()` as group
                // scans in the order they were queued.
                if (!queued || !queued->task()->isTaskOfType<DiscoverTask>())
                    return;
                const auto &task = queued->task();
                // The start is read from the fake clock, so the distance between two scans can be
                // compared with the loop's pauses however slow the machine is. The task is kept so
                // that a test can later ask whether it finished or was cancelled.
                scans.push_back({task->farm()->name(), _clock.elapsed(), task});
            });
    }

    struct Scan {
        QString group;
        std::chrono::milliseconds startedAt;
        std::shared_ptr<Task> task;
    };
    std::vector<Scan> scans;

    // Counts by name, so the groups of one test need different names. A group that was not scanned
    // gives 0.
    int countOf(const QString &group) const
    {
        return int(
            std::count_if(scans.begin(), scans.end(), [&](const Scan &s) { return s.group == group; }));
    }

private:
    const testing_support::CountingClock &_clock;
    Subscription _subscription;
};

// The order of the members matters: `scope` starts the task service and owns the clock, and `log`
// needs both in its constructor. On the way out the log goes first, before the scope disposes the
// service.
class StatisticsLoopTest : public testing::Test {
protected:
    explicit StatisticsLoopTest(AppSettings settings = testing_support::groupsSettings())
        : scope(std::move(settings))
    { }

    GroupsScope scope;
    ScanLog log{*scope.environment->fakeClock};
};

// True once no group holds a statistics service, which means nothing is left running from the
// loop. An empty list counts as idle too.
bool idle(const NetworkGroupListController &list)
{
    return std::none_of(list.model().begin(), list.model().end(),
                        [](const auto &group) { return group->statisticsService() != nullptr; });
}

} // namespace

TEST_F(StatisticsLoopTest, ThePassScansTheEnabledGroupsAndTheTotalsFollow)
{
    // The ranges hold 3, 9 and 2 addresses, and the middle group has autoscan off. The totals
    // below follow from these sizes.
    GroupsScope::storeFarms({farmOf(QStringLiteral("three"), "198.18.1.1", "198.18.1.3"),
                             farmOf(QStringLiteral("off"), "198.18.2.1", "198.18.2.9", false),
                             farmOf(QStringLiteral("two"), "198.18.3.1", "198.18.3.2")});
    const auto list = scope.makeList();
    // The loop counts as refreshing straight from the constructor, before the event loop has had a
    // turn.
    EXPECT_TRUE(list->isRefreshingSubject().value());
    // The two scans run side by side: either may end first.
    ASSERT_TRUE(scope.runUntil(
        [&] { return list->model()[0]->summary().has_value() && list->model()[2]->summary().has_value(); }));

    EXPECT_EQ(list->model()[0]->summary()->deviceCount, 3);
    EXPECT_FALSE(list->model()[1]->summary());
    // 3 + 2 devices: the switched-off group has no summary yet and adds nothing.
    EXPECT_EQ(list->summarySubject().value()->deviceCount, 5);
    EXPECT_EQ(log.countOf(QStringLiteral("off")), 0);
    // 256 / 5 is 51.2, cut down to 51.
    EXPECT_EQ(log.scans[0].task->parallelExecutionsLimit(), 51); // a fifth of 256

    // A group left out of the loop is scanned when selected; the selection then goes.
    list->model()[1]->setSelected(true);
    list->refreshSelected();
    EXPECT_FALSE(list->hasSelectedGroup());
    ASSERT_TRUE(scope.runUntil([&] { return list->model()[1]->summary().has_value(); }));
    // The 9 addresses of the selected group join the 5 counted before.
    EXPECT_EQ(list->summarySubject().value()->deviceCount, 14);
    // The file is written some time after the summary changes, so its contents are polled, not
    // read once.
    ASSERT_TRUE(waitUntil([&] {
        return GroupsScope::read(GroupsScope::dataFile(StorageFile::farms)).contains("\"deviceCount\": 9");
    }));
}

TEST_F(StatisticsLoopTest, ARefreshOfNothingSelectedStartsNothingWhileTheLoopIsStopped)
{
    GroupsScope::storeFarms({farmOf(QStringLiteral("g"), "198.18.1.1", "198.18.1.2")});
    const auto list = scope.makeList();
    list->stopStatisticsRefreshing();
    // Stopping does not end a scan at once. Waiting for the groups to let go of their services
    // keeps a late scan out of the `before` count.
    ASSERT_TRUE(scope.runUntil([&] { return idle(*list); }));
    const auto before = log.scans.size();

    list->refreshSelected();
    // The condition cannot hold, so this runs until its time-out on purpose, moving the fake clock
    // on 500 ms a turn. A loop that was still alive would get past its pauses and start a scan.
    // The false result is expected and dropped.
    scope.runUntil([] { return false; }, 500ms, 1s);
    EXPECT_EQ(log.scans.size(), before);
    EXPECT_FALSE(list->isRefreshingSubject().value());
}

TEST_F(StatisticsLoopTest, IdlePassesArePacedAndTwoIntervalChoicesLeaveOneLoop)
{
    // No group takes part: without a pause after each pass the loop would never yield.
    GroupsScope::storeFarms({farmOf(QStringLiteral("off"), "198.18.1.1", "198.18.1.2", false)});
    // Starts from -1, a value other than the 0 checked at the end, so those checks cannot pass on
    // the starting value.
    UiDialogConstants::setCurrent(std::make_unique<UiDialogConstants>(
        UiDialogConstants::Values{.groupStatisticRefreshIntervalSeconds = -1}));
    const auto list = scope.makeList();
    auto &clock = *scope.environment->fakeClock;
    // A plain spin leaves the fake clock still: the loop runs as far as its pause and stays there,
    // which shows as one pending call.
    testing_support::spin(50ms);
    EXPECT_EQ(clock.pending(), 1);

    // Both choices come without a turn of the event loop between them, so the second arrives
    // before the loop of the first has had a chance to run.
    list->setUpdateDuration(30s);
    list->setUpdateDuration(0s);
    testing_support::spin(50ms);
    EXPECT_EQ(clock.pending(), 1); // one loop waits; the others have ended
    EXPECT_TRUE(list->isRefreshingSubject().value());
    EXPECT_EQ(UiDialogConstants::current()->values().groupStatisticRefreshIntervalSeconds, 0);
    EXPECT_EQ(list->updateDurationSubject().value(), 0s);
    ASSERT_TRUE(waitUntil([] {
        return GroupsScope::read(GroupsScope::dataFile(StorageFile::uiConstants))
            .contains("\"groupStatisticRefreshIntervalSeconds\": 0");
    }));
}

class AutoOpenTest : public StatisticsLoopTest {
protected:
    // Static because it is called for the base class's constructor argument, before the fixture
    // itself exists.
    static AppSettings autoOpen()
    {
        AppSettings settings = testing_support::groupsSettings();
        settings.appearance.groupAutoOpen = true;
        return settings;
    }
    AutoOpenTest() : StatisticsLoopTest(autoOpen()) { }
};

TEST_F(AutoOpenTest, TheLoopWaitsForTheFirstGroupToCloseUnlessThereIsNone)
{
    // With no groups stored there is nothing to open, so the loop starts at once. This list is a
    // temporary and is gone before the groups of the next part are stored.
    EXPECT_TRUE(scope.makeList()->isRefreshingSubject().value());

    GroupsScope::storeFarms({farmOf(QStringLiteral("g"), "198.18.1.1", "198.18.1.2")});
    const auto list = scope.makeList();
    EXPECT_FALSE(list->isRefreshingSubject().value());
    list->refreshStatistics(); // as the closing miners list does
    EXPECT_TRUE(list->isRefreshingSubject().value());
    ASSERT_TRUE(scope.runUntil([&] { return list->model()[0]->summary().has_value(); }));
}

class SmallParallelTest : public StatisticsLoopTest {
protected:
    static AppSettings fourAtATime()
    {
        // A fifth of 4 is 0 in whole numbers, yet the test below expects a limit of 1: the share
        // must not fall to nothing.
        AppSettings settings = testing_support::groupsSettings();
        settings.isolates.parallelTaskCount = 4;
        return settings;
    }
    SmallParallelTest() : StatisticsLoopTest(fourAtATime()) { }
};

TEST_F(SmallParallelTest, AFewParallelTasksStillLimitTheScan)
{
    GroupsScope::storeFarms({farmOf(QStringLiteral("g"), "198.18.1.1", "198.18.1.2")});
    const auto list = scope.makeList();
    // Waits for the scan to be queued, not to end, as the limit is read from the task itself.
    ASSERT_TRUE(scope.runUntil([&] { return !log.scans.empty(); }));
    EXPECT_EQ(log.scans[0].task->parallelExecutionsLimit(), 1);
}

// Emulated devices that answer slowly, so that scans overlap for real.
class SlowScansTest : public StatisticsLoopTest {
protected:
    // Time-outs far beyond the devices' latency: on a starved machine a late answer must not
    // become a device missing from a group's totals.
    static AppSettings patient()
    {
        AppSettings settings = testing_support::groupsSettings();
        settings.timeouts = NetworkTimeoutSettings{.detectConnection = 60.0,
                                                   .updateConnection = 60.0,
                                                   .sendFile = 60.0,
                                                   .send = 60.0,
                                                   .receive = 60.0};
        return settings;
    }
    SlowScansTest() : StatisticsLoopTest(patient()) { }

    // Each test on addresses of its own (127.120.<network>.*), so that tests run side by side.
    void startFleet(int groups, int network)
    {
        // One emulated device stands on each address from the first on, and group `g<i>` covers
        // just address `i`. Each group therefore finds one device, and six groups total 6.
        const testing_support::LoopbackBlock addresses(120, network);
        const QString fleet =
            QStringLiteral("kelvo:count=%1:first=%2:latency=400ms").arg(groups).arg(addresses.address(1));
        // A failed assertion here leaves this function alone, not the test. Callers wrap the call
        // in ASSERT_NO_FATAL_FAILURE so that the test stops as well.
        ASSERT_TRUE(emulator.start({"--device", fleet})) << emulator.errorOutput().toStdString();
        QList<Farm> farms;
        for (int i = 1; i <= groups; ++i) {
            // Keeps the bytes alive for the two raw pointers passed on the next line.
            const QByteArray address = addresses.address(i).toLatin1();
            farms.append(farmOf(QStringLiteral("g%1").arg(i), address.constData(), address.constData()));
        }
        GroupsScope::storeFarms(farms);
    }

    testing_support::EmulatorProcess emulator;
};

TEST_F(SlowScansTest, ASixthGroupWaitsForAFreeSlotAndASecondAfterTheFifth)
{
    ASSERT_NO_FATAL_FAILURE(startFleet(6, 1));
    const auto list = scope.makeList();
    // The clock runs far ahead of the scans: only the five slots hold the sixth back.
    ASSERT_TRUE(scope.runUntil([&] { return log.scans.size() == 6; }, 1000ms, 60s));

    const auto &sixth = log.scans[5];
    EXPECT_EQ(sixth.group, QStringLiteral("g6"));
    // The gap is measured on the fake clock, which moves a whole second each turn here.
    EXPECT_GE(sixth.startedAt - log.scans[4].startedAt, 1s);
    // The sixth may start only when a slot is free, so by now at least one of the first five scans
    // must have finished.
    const int ended = int(std::count_if(log.scans.begin(), log.scans.begin() + 5,
                                        [](const auto &scan) { return scan.task->finished().has_value(); }));
    EXPECT_GE(ended, 1);
    ASSERT_TRUE(scope.runUntil([&] { return list->model()[5]->summary().has_value(); }, 100ms, 60s));
    EXPECT_EQ(list->summarySubject().value()->deviceCount, 6);
    // The clock ran far ahead while the sixth waited, yet no group was scanned a second time.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(log.countOf(QStringLiteral("g%1").arg(i + 1)), 1);
}

TEST_F(SlowScansTest, StoppedAndRemovedGroupsKeepTheirFiguresAndLateScansChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(startFleet(3, 2));
    const auto list = scope.makeList();
    ASSERT_TRUE(scope.runUntil([&] { return log.scans.size() == 3; }, 1000ms, 60s));
    // Copies of the list's entries, so that the second group can still be asked about its figures
    // after it is removed.
    const auto first = list->model()[0];
    const auto second = list->model()[1];
    const auto third = list->model()[2];

    // Switched off, removed, or opened: the first two stop, the opened group's own scan goes on.
    first->setEnabled(false);
    list->removeGroup(second->model());
    // Opening the group reaches the test environment, which records it and then waits on
    // `listClosed`. The group stays open until the test completes that below.
    third->openGroup();
    EXPECT_TRUE(log.scans[0].task->isCanceled());
    EXPECT_TRUE(log.scans[1].task->isCanceled());
    EXPECT_FALSE(log.scans[2].task->isCanceled());
    EXPECT_FALSE(list->isRefreshingSubject().value());
    ASSERT_EQ(scope.environment->opened.size(), 1u);

    ASSERT_TRUE(scope.runUntil([&] { return third->summary().has_value(); }, 100ms, 60s));
    // A cancelled scan still has to wind down. The summaries are checked after that, so that a
    // late result would be seen.
    ASSERT_TRUE(waitUntil([&] { return !first->statisticsService() && !second->statisticsTask(); }));
    EXPECT_FALSE(first->summary());
    EXPECT_FALSE(second->summary()); // its scan ended after it went
    EXPECT_EQ(list->model().size(), 2u);
    // Two groups are left and the disabled one has no summary, so the total is the opened group's
    // single device.
    EXPECT_EQ(list->summarySubject().value()->deviceCount, 1);

    // Lets the pending `openMinersList` return, as if the user had closed the list. The group then
    // closes and gives up its statistics service.
    scope.environment->listClosed.complete();
    ASSERT_TRUE(waitUntil([&] { return !third->isOpened(); }));
    EXPECT_FALSE(third->statisticsService());
}
