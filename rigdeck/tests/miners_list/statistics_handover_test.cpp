// The device list and the groups screen's statistics loop: a group opened during its statistics
// refresh shows that scan, reads its devices periodically from that scan's end on, its card
// follows the list, and closing the list restarts the loop once, a frame later, also when the
// group was removed meanwhile or the groups screen is gone. A rescan of the list that finds
// nothing leaves the card and the screen's totals with the last figures, marked offline.

#include "emulator_process.h"
#include "miners_list_scope.h"
#include "models/tasks/implementations/update_statistics_task.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "services/miner_discoverer/discover_task.h"
#include "services/miners_service/miners_service.h"

#include <gmock/gmock.h>

using testing_support::farmOf;
using testing_support::GroupsScope;
using testing_support::MinersListScope;
using testing_support::waitUntil;

namespace {

// Follows a group's statistics as they pass between the groups screen's refresh loop and an open
// device list. The tests store farms, let the groups list start scanning, open a list on the first
// group and step frames until the scan's results are in. Closing the list queues work for the end
// of a frame, so the frames are stepped after the list is disposed. The wait begun by openGroup()
// is completed last.
class StatisticsHandoverTest : public testing::Test {
protected:
    StatisticsHandoverTest()
    {
        // Counts the discovery scans that become the current task, whoever started them. The
        // stream also delivers empty values, so the task is checked before its type is read.
        _scans = MinersTaskService::instance()->currentTaskStream().listen(
            [this](const std::optional<QueuedTask> &queued) {
                if (queued && queued->task()->isTaskOfType<DiscoverTask>())
                    ++scans;
            });
    }

    testing_support::SteppedFrames &frames() { return scope.listEnvironment->steppedFrames; }

    MinersListScope scope;
    int scans = 0;
    // Declared last and so destroyed first, before the counter its callback writes to.
    Subscription _scans;
};

} // namespace

TEST_F(StatisticsHandoverTest, AGroupOpenedDuringItsRefreshShowsThatScanAndClosingRestartsTheLoopOnce)
{
    // The range crosses a /24 boundary: 255 addresses from 30.1 to 30.255 and 201 from 31.0 to
    // 31.200 make the 456 devices expected below.
    GroupsScope::storeFarms({farmOf(QStringLiteral("sim"), "198.18.30.1", "198.18.31.200")});
    const auto groups = scope.makeList();
    const auto group = groups->model().front();
    // The list has to be opened while the refresh is running, and the group has a statistics
    // service only once the refresh has begun.
    ASSERT_TRUE(waitUntil([&] { return group->statisticsService() != nullptr; }));
    const MinersService *refreshing = group->statisticsService().get();

    group->openGroup(); // waits for the list to close
    const auto list = scope.open(group, groups.get());
    // The list takes over the service of the running refresh, so one scan fills both the rows and
    // the card. The scan count of 1 below confirms it.
    EXPECT_EQ(&list->minersService(), refreshing);
    ASSERT_TRUE(scope.stepUntil([&] {
        return !group->statisticsTask() && list->filteredOrdered().size() == 456 && group->summary() &&
               group->summary()->deviceCount == 456;
    }));
    EXPECT_EQ(scans, 1);
    EXPECT_FALSE(groups->isRefreshingSubject().value());

    int starts = 0;
    const Subscription loop =
        groups->isRefreshingSubject().stream().listen([&](bool running) { starts += running; });
    // Discards anything counted on subscribing, so that only starts caused by closing the list are
    // counted from here.
    starts = 0;
    // Disposing releases the group's service at once but only queues the restart: no start before
    // the frame ends, one after it, and still one after a second frame.
    list->dispose();
    EXPECT_EQ(group->statisticsService(), nullptr); // the next refresh makes a service of its own
    EXPECT_EQ(starts, 0);
    frames().step();
    EXPECT_EQ(starts, 1);
    frames().step();
    EXPECT_EQ(starts, 1);
    scope.environment->listClosed.complete();
}

TEST(StatisticsHandoverReadsTest, AGroupOpenedDuringItsRefreshReadsItsDevicesPeriodicallyFromThatScansEnd)
{
    AppSettings settings = MinersListScope::listSettings();
    // The fixture's settings turn the periodic refresh off with 0, so this test builds a scope of
    // its own with it on.
    settings.minersService.statisticsRefreshTime = 1;
    MinersListScope scope(settings);
    int scans = 0;
    int reads = 0;
    const Subscription tasks = MinersTaskService::instance()->currentTaskStream().listen(
        [&](const std::optional<QueuedTask> &queued) {
            if (queued && queued->task()->isTaskOfType<DiscoverTask>())
                ++scans;
            if (queued && queued->task()->isTaskOfType<UpdateStatisticsTask>())
                ++reads;
        });
    GroupsScope::storeFarms({farmOf(QStringLiteral("sim"), "198.18.36.1", "198.18.37.200")});
    const auto groups = scope.makeList();
    const auto group = groups->model().front();
    ASSERT_TRUE(waitUntil([&] { return group->statisticsService() != nullptr; }));

    group->openGroup();
    const auto list = scope.open(group, groups.get());
    // The statistics task is gone once the scan has ended. Reads are counted from the start, so
    // the check below shows that none ran during it.
    ASSERT_TRUE(scope.stepUntil([&] { return !group->statisticsTask(); }));
    EXPECT_EQ(reads, 0) << "before the scan's end";
    // A period after the scan, and every period from then on.
    ASSERT_TRUE(scope.stepUntil([&] { return reads >= 2; }, std::chrono::seconds(15)))
        << reads << " reads after the scan";
    EXPECT_EQ(scans, 1) << "the statistics scan, and no scan of the list's own";

    list->dispose();
    scope.flushFrames();
    scope.environment->listClosed.complete();
}

TEST_F(StatisticsHandoverTest, ARescanThatFindsNothingKeepsTheGroupsFiguresMarkedOffline)
{
    testing_support::EmulatorProcess emulator;
    ASSERT_TRUE(
        emulator.start({QStringLiteral("--device"), QStringLiteral("kelvo:count=2:first=127.163.1.1")}))
        << emulator.errorOutput().toStdString();
    GroupsScope::storeFarms({farmOf(QStringLiteral("pair"), "127.163.1.1", "127.163.1.2")});
    const auto groups = scope.makeList();
    const auto group = groups->model().front();
    group->openGroup();
    const auto list = scope.open(group, groups.get());
    ASSERT_TRUE(scope.stepUntil([&] {
        return list->filteredOrdered().size() == 2 && !list->minersService().currentTask() &&
               group->summary() && group->summary()->deviceCount == 2 && group->summary()->isOnline == true;
    }));
    // A copy, because the rescan updates the group's summary and the old figures are needed for
    // comparison. The hashrate must be above zero, or keeping it could not be told from losing it.
    const DevicesSummary found = *group->summary();
    ASSERT_GT(found.hashrate->absoluteValue(), 0.0);

    emulator.stop();
    // Taken just before the rescan, so a last scan time at or after it can only come from the
    // rescan and not from the first scan.
    const QDateTime rescanned = QDateTime::currentDateTimeUtc();
    list->refreshMinerList();
    ASSERT_TRUE(scope.stepUntil([&] {
        return list->model().empty() && !list->minersService().currentTask() &&
               *group->summary()->lastScan >= rescanned;
    }));
    // With a single group the screen's totals equal the group's own summary, so both are held to
    // the same figures.
    for (const DevicesSummary &shown : {*group->summary(), *groups->summarySubject().value()}) {
        EXPECT_EQ(shown.deviceCount, 2);
        EXPECT_EQ(shown.hashrate->absoluteValue(), found.hashrate->absoluteValue());
        EXPECT_EQ(shown.isOnline, false);
    }
    list->dispose();
    scope.flushFrames();
    scope.environment->listClosed.complete();
}

TEST_F(StatisticsHandoverTest, ClosingAfterTheGroupWasRemovedLeavesTheGroupAloneAndAGoneScreenIsSkipped)
{
    GroupsScope::storeFarms({farmOf(QStringLiteral("gone"), "198.18.32.1", "198.18.32.3"),
                             farmOf(QStringLiteral("stays"), "198.18.33.1", "198.18.33.2")});
    auto groups = scope.makeList();
    const auto group = groups->model().front();
    group->openGroup();
    const auto list = scope.open(group, groups.get());
    ASSERT_TRUE(scope.stepUntil([&] { return list->filteredOrdered().size() == 3; }));

    // Copied before the removal, to check after closing that the group's model still has the same
    // summary subject, compared by address.
    const Farm removed = group->model();
    groups->removeGroup(removed);
    ASSERT_TRUE(group->isDisposed());
    list->dispose();
    EXPECT_TRUE(&group->model().summarySubject() == &removed.summarySubject());

    // The groups screen closes before the list's restart comes due.
    const auto other = scope.open(groups->model().front(), groups.get());
    // Queues the restart while the groups screen still exists. The screen is then disposed and
    // released before the frames are flushed, so the queued work runs with the screen gone and
    // must skip it.
    other->dispose();
    groups->dispose();
    groups.reset();
    scope.flushFrames();
    scope.environment->listClosed.complete();
}
