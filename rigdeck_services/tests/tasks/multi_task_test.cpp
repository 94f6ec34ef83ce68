/*
 * Tests composite tasks, where each device passes through the subtasks in order. Fake miners log
 * the titles of the tasks they were given, so the tests can compare the steps per device; scripted
 * tasks serve where an iteration has to be held open. The chained reboot-or-restart step takes its
 * decision from the answer the firmware removal yielded for the same device.
 */
#include "fake_miner.h"
#include "models/tasks/base/multi_task.h"
#include "models/tasks/base/void_result_miners_task.h"
#include "models/tasks/implementations/conditional_reboot_restart_task.h"
#include "models/tasks/implementations/remove_firmware_task.h"
#include "models/tasks/types/miner_restart_result.h"
#include "recording_notificator.h"
#include "scripted_task.h"
#include "started_task.h"
#include "test_event_loop.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Filters the log by address and keeps its order, so the result shows the sequence of steps on one
// device even when several devices ran at once.
std::vector<QString> titlesRunOn(const FleetLog &log, const QString &address)
{
    std::vector<QString> titles;
    for (const auto &run : log.runs)
        if (run.address == address)
            titles.push_back(run.title);
    return titles;
}

// A firmware removal on `miners` followed by the chained reboot-or-restart step.
std::shared_ptr<MultiTask> removalThenRestart(const MinersTask::Miners &miners,
                                              std::shared_ptr<RemoveFirmwareTask> *change = nullptr)
{
    // Kept as its own type so that the caller can get it back through `change`; the composite only
    // holds it as a Task.
    auto removal = std::make_shared<RemoveFirmwareTask>(miners);
    if (change)
        *change = removal;
    // Takes the removal's iteration count, so iteration i of both steps stands for the same
    // device.
    auto conditional = std::make_shared<ConditionalRebootRestartTask>(removal->farm(), removal->iterations());
    return std::make_shared<MultiTask>(std::vector<std::shared_ptr<Task>>{removal, conditional},
                                       std::set<int>{1});
}

} // namespace

TEST(MultiTaskTest, failedDeviceSkipsItsChainedStep)
{
    NotificatorScope notifications;
    auto log = std::make_shared<FleetLog>();
    MinersTask::Miners miners = fakeFleet(3, log);
    // All three devices are set to ask for a reboot, but device 1 fails, so its answer is never
    // yielded.
    for (int i = 0; i < 3; ++i)
        static_cast<FakeMiner &>(*miners[i])
            .setBehaviour({.fails = i == 1, .restartResponse = MinerRestartResponse{.rebootRequired = true}});
    std::shared_ptr<RemoveFirmwareTask> change;
    const auto task = removalThenRestart(miners, &change);

    await(task->start());
    // Five runs are three removals plus the reboots of devices 0 and 2. The reboots may be logged
    // after start() has finished, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return log->runs.size() == 5; }));

    for (const int i : {0, 2})
        EXPECT_EQ(titlesRunOn(*log, miners[i]->ip().toString()),
                  (std::vector<QString>{QStringLiteral("Remove firmware"), QStringLiteral("Reboot")}));
    EXPECT_EQ(titlesRunOn(*log, miners[1]->ip().toString()),
              std::vector<QString>{QStringLiteral("Remove firmware")});
    // The skipped iteration of device 1 counts as completed too; otherwise the progress below
    // would not reach 1.0.
    EXPECT_EQ(task->tasks()[1]->completedIterations(), 3);
    EXPECT_TRUE(task->errors().contains(1));
    EXPECT_EQ(task->status(), TaskState::hasErrors);
    EXPECT_DOUBLE_EQ(task->progress(), 1.0);
    EXPECT_EQ(task->title(), QStringLiteral("Remove firmware, Reboot or restart if required"));
    // The whole chain leaves a single notification, and it belongs to the removal, not to the
    // composite or the conditional step.
    ASSERT_EQ(notifications.list().size(), 1u);
    EXPECT_EQ(notifications.list().front()->message(),
              QStringLiteral("notifications.task_completed_with_error"));
    EXPECT_EQ(notifications.list().front()->task(), change);
    EXPECT_EQ(notifications.notificator->removed, 1);
}

TEST(MultiTaskTest, conditionalStepFollowsTheDeviceAnswer)
{
    // Each device answer with the steps it should set off: none without a request, and only a
    // reboot when both are requested.
    const struct {
        MinerRestartResponse response;
        std::vector<QString> fired;
    } cases[] = {
        {{}, {}},
        {{.restartRequired = true}, {QStringLiteral("Restart")}},
        {{.rebootRequired = true}, {QStringLiteral("Reboot")}},
        {{.rebootRequired = true, .restartRequired = true}, {QStringLiteral("Reboot")}},
    };
    for (const auto &c : cases) {
        auto log = std::make_shared<FleetLog>();
        const auto miners = fakeFleet(1, log);
        static_cast<FakeMiner &>(*miners[0]).setBehaviour({.restartResponse = c.response});
        const auto task = removalThenRestart(miners);

        await(task->start());
        // A fixed spin rather than a wait for a condition: in the first case nothing is fired, so
        // there is no event to wait for.
        spin(std::chrono::milliseconds(5));

        auto titles = titlesRunOn(*log, miners[0]->ip().toString());
        // Drops the removal itself, which is the first run logged; what remains was set off by the
        // conditional step.
        titles.erase(titles.begin());
        EXPECT_EQ(titles, c.fired);
        // The conditional step's own result still holds the device and its answer, whichever step
        // was fired.
        const auto &passed = std::any_cast<const MinerRestartResult &>(*task->tasks()[1]->results().find(0));
        EXPECT_EQ(passed.first, miners[0]);
        EXPECT_EQ(passed.second, c.response);
    }
}

TEST(MultiTaskTest, subtasksRunInOrderForEachDevice)
{
    auto log = std::make_shared<FleetLog>();
    const auto miners = fakeFleet(4, log);
    const auto unlock = std::make_shared<VoidResultMinersTask>(miners, false, QStringLiteral("Unlock"));
    const auto refresh =
        std::make_shared<VoidResultMinersTask>(miners, true, QStringLiteral("Refresh statistics"));
    const auto task = std::make_shared<MultiTask>(std::vector<std::shared_ptr<Task>>{unlock, refresh});
    std::vector<double> progress;
    const auto subscription = task->progressStream().listen([&](double value) { progress.push_back(value); });

    await(task->start());

    for (const auto &miner : miners)
        EXPECT_EQ(titlesRunOn(*log, miner->ip().toString()),
                  (std::vector<QString>{QStringLiteral("Unlock"), QStringLiteral("Refresh statistics")}));
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    EXPECT_EQ(unlock->status(), TaskState::success);
    EXPECT_EQ(refresh->status(), TaskState::success);
    // The type check matches the composite itself as well as its subtasks, and is false for a type
    // that is neither.
    EXPECT_TRUE(task->isTaskOfType<MultiTask>());
    EXPECT_TRUE(task->isTaskOfType<VoidResultMinersTask>());
    EXPECT_FALSE(task->isTaskOfType<ConditionalRebootRestartTask>());
}

TEST(MultiTaskTest, abortReachesEverySubtask)
{
    NotificatorScope notifications;
    const auto first = std::make_shared<ScriptedTask>(3, 1, false, false, QStringLiteral("First"));
    const auto second = std::make_shared<ScriptedTask>(3, 1, false, false, QStringLiteral("Second"));
    const auto task = std::make_shared<MultiTask>(std::vector<std::shared_ptr<Task>>{first, second});
    const auto run = startInBackground(task);
    // Both subtasks are announced at the start, although the second has not begun an iteration.
    EXPECT_EQ(notifications.list().size(), 2u);
    EXPECT_EQ(notifications.list().front()->message(), QStringLiteral("notifications.task_started"));

    task->abort(true);
    // Iteration 0 of the first task is still held at its gate after the abort and must be released
    // to end.
    first->finishAll();
    // The limit of 1 let only iteration 0 begin, so the count stops at 1 instead of going on to 3.
    ASSERT_TRUE(waitUntil([&] { return run->done && task->completedIterations() == 1; }));
    // The second subtask gets its end time without having begun an iteration.
    ASSERT_TRUE(waitUntil([&] { return second->finished().has_value(); }));

    EXPECT_TRUE(run->error);
    EXPECT_EQ(first->status(), TaskState::cancelled);
    EXPECT_EQ(second->status(), TaskState::cancelled);
    EXPECT_TRUE(second->begun().empty());
    // Aborted subtasks are not announced as completed.
    for (const auto &notification : notifications.list())
        EXPECT_EQ(notification->message(), QStringLiteral("notifications.task_started"));
}

TEST(MultiTaskTest, conditionalStepAloneFailsAtStart)
{
    const auto task = std::make_shared<ConditionalRebootRestartTask>(std::nullopt, 2);
    try {
        await(task->start());
        // Reached only if start() did not throw. An exception of another type is not caught here
        // and fails the test as well.
        FAIL() << "started";
    } catch (const AppException &error) {
        EXPECT_EQ(error.toString(),
                  QStringLiteral(
                      "This task is should used to be chained and could not be used as standalone task."));
    }
}
