// The task history over a device list of simulated devices: showing a task's failed devices in
// the open list, and the group menu across the new records a rescan or an edit gives a group.

#include "fake_miner.h"
#include "miners_list_scope.h"
#include "models/tasks/implementations/reboot_task.h"
#include "screens/common/controllers/modifiers_controller.h"
#include "screens/common/controllers/network_group_controller.h"
#include "screens/common/dialogs/task_history/task_history_dialog_controller.h"
#include "screens/common/dialogs/task_history/task_history_item_controller.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "services/miners_service/miners_service.h"

#include <gmock/gmock.h>

using testing_support::farmOf;
using testing_support::MinersListScope;
using Isolation = TaskHistoryItemController::Isolation;

namespace {

class TaskHistoryIsolateTest : public testing::Test {
protected:
    TaskHistoryIsolateTest()
    {
        MinersListScope::storeFarms({farmOf(QStringLiteral("north"), "198.18.61.1", "198.18.61.3"),
                                     farmOf(QStringLiteral("south"), "198.18.62.1", "198.18.62.3")});
        groups = scope.makeList();
        list = scope.open(groups->model().front(), groups.get());
    }
    ~TaskHistoryIsolateTest() override { list->dispose(); }

    // A finished reboot of three devices of `farm` whose first and last fail.
    std::shared_ptr<RebootTask> failedReboot(const Farm &farm, const char *network)
    {
        MinersTask::Miners miners;
        for (int i = 1; i <= 3; ++i)
            miners.push_back(std::make_shared<FakeMiner>(QString::fromLatin1(network) + QString::number(i),
                                                         log, FakeBehaviour{.fails = i != 2}, farm));
        auto task = std::make_shared<RebootTask>(std::move(miners));
        runs.push_back(MinersTaskService::instance()->addTaskToQueue(task));
        testing_support::waitUntil([&] { return task->finished().has_value(); });
        return task;
    }
    // Until the list's scan has ended with a row for each of its three devices, whose records
    // `fresh` accepts.
    bool scanned(const std::function<bool(const Miner &)> &fresh = [](const Miner &) { return true; })
    {
        return scope.stepUntil([&] {
            return !list->minersService().currentTask() && list->model().size() == 3 &&
                   std::ranges::all_of(list->model(), [&](const auto &record) { return fresh(*record); });
        });
    }
    // A finished reboot of the list's records, as a command on the rows gives.
    std::shared_ptr<RebootTask> rebootRows()
    {
        auto task = std::make_shared<RebootTask>(list->model().rows());
        runs.push_back(MinersTaskService::instance()->addTaskToQueue(task));
        testing_support::waitUntil([&] { return task->finished().has_value(); });
        return task;
    }
    static TaskHistoryItemController item(std::shared_ptr<Task> task)
    {
        const auto none = [](std::shared_ptr<Task>) -> QCoro::Task<void> { co_return; };
        return TaskHistoryItemController(std::move(task), none, none);
    }
    std::vector<QString> isolated() const
    {
        std::vector<QString> addresses;
        for (const auto &ip : list->isolatedIps())
            addresses.push_back(ip.toString());
        return addresses;
    }

    MinersListScope scope;
    std::shared_ptr<FleetLog> log = std::make_shared<FleetLog>();
    std::vector<QCoro::Task<void>> runs;
    std::unique_ptr<NetworkGroupListController> groups;
    std::unique_ptr<MinerListController> list;
};

TEST_F(TaskHistoryIsolateTest, TheOpenGroupIsolatesAtOnce)
{
    const auto entry = item(failedReboot(groups->model().front()->model(), "198.18.61."));
    ASSERT_TRUE(entry.canIsolateErrors());
    EXPECT_EQ(entry.isolateErrors(), Isolation::isolated);
    EXPECT_EQ(list->groupController()->model().name(), QStringLiteral("north"));
    EXPECT_EQ(isolated(),
              (std::vector<QString>{QStringLiteral("198.18.61.1"), QStringLiteral("198.18.61.3")}));
}

TEST_F(TaskHistoryIsolateTest, AnotherGroupIsOpenedFirstAGoneOneWarns)
{
    // A record of the same addresses counts as the group, whatever its name.
    const auto entry =
        item(failedReboot(farmOf(QStringLiteral("renamed"), "198.18.62.1", "198.18.62.3"), "198.18.62."));
    EXPECT_EQ(entry.isolateErrors(), Isolation::isolated);
    EXPECT_EQ(list->groupController()->model().name(), QStringLiteral("south"));
    EXPECT_EQ(isolated(),
              (std::vector<QString>{QStringLiteral("198.18.62.1"), QStringLiteral("198.18.62.3")}));

    const auto gone =
        item(failedReboot(farmOf(QStringLiteral("gone"), "198.18.63.1", "198.18.63.3"), "198.18.63."));
    EXPECT_EQ(gone.isolateErrors(), Isolation::groupNotFound);
    EXPECT_EQ(list->groupController()->model().name(), QStringLiteral("south"));
    EXPECT_EQ(isolated().size(), 2u);
    const auto &notes = NotificationService::instance().notifications();
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back()->message(), QStringLiteral("notifications.group_not_found"));
}

TEST_F(TaskHistoryIsolateTest, GroupMenuKeepsOneEntryForAGroupAcrossARescanNotAnEdit)
{
    TaskHistoryDialogController history;
    const auto north = groups->model().front();
    const auto farmOfTask = [](const std::shared_ptr<Task> &task) { return &task->farm()->summarySubject(); };
    ASSERT_TRUE(scanned());
    const auto first = rebootRows();

    // The rescan's totals give the group a new record, which the devices found anew carry.
    list->refreshMinerList();
    ASSERT_TRUE(
        scanned([&](const Miner &miner) { return &miner.farm().summarySubject() != farmOfTask(first); }));
    const auto second = rebootRows();
    ASSERT_NE(farmOfTask(second), farmOfTask(first));
    failedReboot(groups->model().back()->model(), "198.18.62.");

    const auto names = [&] {
        QStringList shown;
        for (const Farm &farm : history.menuFarms())
            shown.append(farm.name());
        return shown.join(QStringLiteral(", ")).toStdString();
    };
    const auto filtered = [&] {
        std::vector<std::shared_ptr<Task>> tasks;
        for (const auto &entry : history.historySubject().value())
            tasks.push_back(entry->task());
        return tasks;
    };
    EXPECT_EQ(names(), "north, south");
    history.setFilter(history.menuFarms().front());
    EXPECT_THAT(filtered(), testing::ElementsAre(second, first));

    // Edited, it is another group, whose tasks have an entry of their own.
    groups->updateGroup(Farm(QStringLiteral("north 2"), north->model().ranges()), north->model());
    failedReboot(north->model(), "198.18.62.");
    EXPECT_EQ(names(), "north, south, north 2");
    EXPECT_THAT(filtered(), testing::ElementsAre(second, first));
}

} // namespace
