/*
 * Tests how the task service queues, publishes and lists tasks, using scripted tasks whose
 * iterations end only when the test says so. The fixture sets up the service anew for each test,
 * and queue() starts a task in the background and records its end in a StartedTask. The tests
 * check the state right after queue(), then open the gates and run the event loop until the
 * outcome is done.
 */
#include "exceptions/task_abort_exception.h"
#include "models/tasks/base/multi_task.h"
#include "scripted_task.h"
#include "services/miners_task_service/miners_task_service.h"
#include "started_task.h"
#include "test_event_loop.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class MinersTaskServiceTest : public ::testing::Test {
protected:
    MinersTaskServiceTest()
    {
        MinersTaskService::initialize();
        service = MinersTaskService::instance();
    }
    ~MinersTaskServiceTest() override { MinersTaskService::dispose(); }

    // Queues `task` and keeps its outcome.
    std::shared_ptr<StartedTask> queue(std::shared_ptr<Task> task)
    {
        auto outcome = std::make_shared<StartedTask>();
        // Captures nothing: the coroutine may outlive this temporary closure, while its parameters
        // are kept in the coroutine's own frame.
        [](std::shared_ptr<MinersTaskService> service, std::shared_ptr<Task> task,
           std::shared_ptr<StartedTask> outcome) -> QCoro::Task<void> {
            try {
                co_await service->addTaskToQueue(std::move(task));
            } catch (...) {
                outcome->error = std::current_exception();
            }
            // Set last and on both paths, so a test that waits for it finds `error` already
            // stored.
            outcome->done = true;
        }(service, std::move(task), outcome);
        return outcome;
    }

    std::shared_ptr<MinersTaskService> service;
};

} // namespace

TEST_F(MinersTaskServiceTest, tasksRunSideBySideAndLeaveTheQueueWhenTheyEnd)
{
    const auto first = std::make_shared<ScriptedTask>(2, 1, false, false, QStringLiteral("First"));
    const auto second = std::make_shared<ScriptedTask>(2, 1, false, false, QStringLiteral("Second"));
    std::vector<std::shared_ptr<Task>> published;
    const auto subscription =
        service->currentTaskStream().listen([&](const std::optional<QueuedTask> &queued) {
            if (queued)
                published.push_back(queued->task());
        });

    const auto firstRun = queue(first);
    const auto secondRun = queue(second);

    // The event loop has not run since queue(): publication and the first iterations happen within
    // the call.
    EXPECT_EQ(published, (std::vector<std::shared_ptr<Task>>{first, second}));
    // With a limit of 1, iteration 1 of each task waits for iteration 0, but the second task does
    // not wait for the first.
    EXPECT_EQ(first->running(), std::set<int>{0});
    EXPECT_EQ(second->running(), std::set<int>{0});
    ASSERT_EQ(service->taskQueue().size(), 2u);
    // The history lists the newest task first.
    EXPECT_EQ(service->taskHistory(), (MinersTaskService::History{second, first}));

    // Opens the gate of iteration 1 too, although it has not begun; it then passes without
    // waiting.
    first->finishAll();
    ASSERT_TRUE(waitUntil([&] { return firstRun->done; }));
    ASSERT_EQ(service->taskQueue().size(), 1u);
    EXPECT_EQ(service->taskQueue().front().task(), second);
    EXPECT_EQ(service->currentTask()->task(), second);

    second->finishAll();
    ASSERT_TRUE(waitUntil([&] { return secondRun->done; }));
    EXPECT_TRUE(service->taskQueue().empty());
    // The current task outlasts the queue: the last one published stays.
    EXPECT_EQ(service->currentTask()->task(), second);
}

TEST_F(MinersTaskServiceTest, quietTaskIsPublishedButNotListed)
{
    const auto quiet = std::make_shared<ScriptedTask>(1, 1, true);
    const auto run = queue(quiet);
    EXPECT_EQ(service->currentTask()->task(), quiet);
    EXPECT_TRUE(service->taskHistory().empty());
    quiet->finishAll();
    ASSERT_TRUE(waitUntil([&] { return run->done; }));
}

TEST_F(MinersTaskServiceTest, compositeTaskIsListedAsItsFirstSubtask)
{
    const auto removal =
        std::make_shared<ScriptedTask>(1, 1, false, false, QStringLiteral("Remove firmware"));
    const auto reboot = std::make_shared<ScriptedTask>(1, 1, true, false, QStringLiteral("Reboot"));
    const auto composite = std::make_shared<MultiTask>(std::vector<std::shared_ptr<Task>>{removal, reboot});
    const auto run = queue(composite);
    // The first subtask stands in for the composite; the quiet reboot is not listed either.
    EXPECT_EQ(service->taskHistory(), MinersTaskService::History{removal});
    removal->finishAll();
    reboot->finishAll();
    ASSERT_TRUE(waitUntil([&] { return run->done; }));
}

TEST_F(MinersTaskServiceTest, historyCanBeClearedAndEdited)
{
    const auto done = std::make_shared<ScriptedTask>(1, 1, false, false, QStringLiteral("Done"));
    const auto running = std::make_shared<ScriptedTask>(1, 1, false, false, QStringLiteral("Running"));
    const auto doneRun = queue(done);
    done->finishAll();
    ASSERT_TRUE(waitUntil([&] { return doneRun->done; }));
    const auto runningRun = queue(running);

    // Clearing drops the ended task but keeps the running one. Only the explicit removal takes
    // that out, and the task itself still runs to its end.
    service->clearTaskHistory();
    EXPECT_EQ(service->taskHistory(), MinersTaskService::History{running});
    service->removeTaskFromHistory(running);
    EXPECT_TRUE(service->taskHistory().empty());

    running->finishAll();
    ASSERT_TRUE(waitUntil([&] { return runningRun->done; }));
}

TEST_F(MinersTaskServiceTest, abortedTaskFailsItsCallerAndIsDisposed)
{
    const auto task = std::make_shared<ScriptedTask>(3, 1);
    int publications = 0;
    const auto subscription = service->taskHistoryStream().listen([&](const auto &) { ++publications; });
    bool progressClosed = false;
    const auto progress = task->progressStream().listen([](double) {}, [&] { progressClosed = true; });
    const auto run = queue(task);
    // Counted after queueing, so that only what the abort publishes is measured below.
    const int beforeAbort = publications;

    task->abort(true);

    // The caller fails although iteration 0 is still held at its gate.
    ASSERT_TRUE(waitUntil([&] { return run->done; }));
    EXPECT_THROW(std::rethrow_exception(run->error), TaskAbortException);
    EXPECT_TRUE(progressClosed);
    EXPECT_EQ(publications, beforeAbort + 1);
    EXPECT_EQ(service->taskHistory().front()->status(), TaskState::cancelled);
    // Lets the iteration that is still suspended run out.
    task->finishAll();
}
