/*
 * Runs tasks on a test event loop and checks their window of parallel iterations, abort, final
 * status, progress and log lines. Fleet tests use fake devices that note their runs in a shared
 * FleetLog; the others use a ScriptedTask whose iterations end when the test says so. A run is
 * started in the background, the loop is turned until a condition holds, and the test then acts on
 * the running task. Results and errors must be read after the run is done, since they fill up
 * while the loop turns.
 */
#include "exceptions/task_abort_exception.h"
#include "fake_miner.h"
#include "models/tasks/base/void_result_miners_task.h"
#include "scripted_task.h"
#include "services/logging_service/logging_service.h"
#include "started_task.h"
#include "test_event_loop.h"
#include "util/files/base_directories.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// A null pointer gives a null string, so comparing with QString() asserts that there was no error
// and prints its text if there was one.
QString errorText(const std::exception_ptr &error)
{
    return error ? exceptionText(error) : QString();
}

} // namespace

TEST(TaskTest, fleetRunsInItsWindowAndRecordsEveryDevice)
{
    auto log = std::make_shared<FleetLog>();
    // Every 7th device fails on the device, every 11th has no handler for the command.
    auto miners = fakeFleet(1000, log, [](int i) {
        // Without a delay a device answers only when the test tells it to. Multiples of both 7 and
        // 11, such as 77, count as failing on the device, so the two kinds of error do not
        // overlap.
        return FakeBehaviour{
            .delay = std::nullopt, .fails = i % 7 == 0, .unsupported = i % 11 == 0 && i % 7 != 0, .value = i};
    });
    const auto task =
        std::make_shared<VoidResultMinersTask>(miners, false, QStringLiteral("Reboot"),
                                               VoidResultMinersTask::Options{.parallelExecutionsLimit = 256});
    std::vector<double> progress;
    // Subscribed before the start, so that the first values are caught too.
    const auto subscription = task->progressStream().listen([&](double value) { progress.push_back(value); });

    const auto run = startInBackground(task);
    // The devices answer, out of order, once the window is full or the last of them have started.
    const auto windowFilled = [&] {
        // The second condition serves the end of the run: once all 1000 have started, fewer than
        // 256 may be left and the window would not fill again. Something must be waiting, or there
        // would be nothing to answer.
        return !log->waiting.empty() && (log->running == 256 || log->runs.size() == 1000u);
    };
    while (!run->done) {
        // The last answers may end the run, hence the check for done. The assertion leaves the
        // test if the wait fails; otherwise the loop would go on without end.
        ASSERT_TRUE(waitUntil([&] { return run->done || windowFilled(); }));
        log->answerWaiting();
    }

    // Failing devices do not make start() throw; their errors are kept per iteration.
    ASSERT_EQ(errorText(run->error), QString());
    EXPECT_EQ(log->maxRunning, 256);
    EXPECT_EQ(log->runs.size(), 1000u);
    int failing = 0;
    for (int i = 0; i < 1000; ++i) {
        const bool fails = i % 7 == 0 || i % 11 == 0;
        // Adds up to 221: 143 multiples of 7 and 91 of 11, less the 13 that are both, with 0 among
        // them.
        failing += fails;
        ASSERT_EQ(task->errors().contains(i), fails) << i;
        ASSERT_EQ(task->results().contains(i), !fails) << i;
        if (!fails) {
            // Each device returns its own index, so an answer filed under another iteration would
            // show here, even though answers come out of order.
            EXPECT_EQ(std::any_cast<int>(*task->results().find(i)), i);
        }
        EXPECT_EQ(task->getIpByIteration(i), miners[i]->ip());
    }
    EXPECT_EQ(errorText(*task->errors().find(11)), QStringLiteral("error.unsupported"));
    EXPECT_EQ(errorText(*task->errors().find(7)), QStringLiteral("device failed"));
    EXPECT_EQ(task->errors().size(), failing);
    EXPECT_EQ(task->status(), TaskState::hasErrors);
    // The finished task no longer holds its miners, yet the loop above still got each address by
    // iteration.
    EXPECT_TRUE(task->miners().empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    EXPECT_DOUBLE_EQ(task->progress(), 1.0);
}

TEST(TaskTest, abortStopsNewIterationsAndAbortsRunningOnes)
{
    auto log = std::make_shared<FleetLog>();
    // No device answers by itself, so only the abort can end this run.
    auto miners = fakeFleet(20, log, [](int) { return FakeBehaviour{.delay = std::nullopt}; });
    const auto task = std::make_shared<VoidResultMinersTask>(
        miners, false, QStringLiteral("Reboot"), VoidResultMinersTask::Options{.parallelExecutionsLimit = 4});
    const auto run = startInBackground(task);
    ASSERT_TRUE(waitUntil([&] { return log->running == 4; }));

    // The argument marks the abort as the user's, which the error text below repeats; without it
    // the text names the system.
    task->abort(true);

    ASSERT_TRUE(waitUntil([&] { return run->done; }));
    EXPECT_EQ(errorText(run->error), QStringLiteral("Task Reboot where aborted by user"));
    EXPECT_THROW(std::rethrow_exception(run->error), TaskAbortException);
    EXPECT_EQ(log->aborted.size(), 4u);
    // Waited for separately, because start() may already have failed while aborted iterations are
    // still being counted.
    ASSERT_TRUE(waitUntil([&] { return task->completedIterations() == 4; }));
    // Gives the loop time to start a fifth iteration, which would then show in the count of runs.
    spin(std::chrono::milliseconds(20));
    EXPECT_EQ(log->runs.size(), 4u);
    // The four aborted iterations are recorded as errors, but the status stays cancelled and the
    // progress 0, not 4 of 20.
    EXPECT_EQ(task->errors().size(), 4);
    EXPECT_EQ(task->status(), TaskState::cancelled);
    EXPECT_DOUBLE_EQ(task->progress(), 0.0);
}

TEST(TaskTest, abortBySystemBeforeStartAndAfterFinish)
{
    const auto fresh = std::make_shared<ScriptedTask>(3, 1);
    // Aborting a task that was not started closes it at once, with equal start and end times. A
    // later start() must fail and begin no iteration.
    fresh->abort();
    EXPECT_EQ(fresh->status(), TaskState::cancelled);
    EXPECT_EQ(fresh->started(), fresh->finished());
    EXPECT_DOUBLE_EQ(fresh->progress(), 0.0);
    const auto run = startInBackground(fresh);
    ASSERT_TRUE(waitUntil([&] { return run->done; }));
    EXPECT_EQ(errorText(run->error), QStringLiteral("Task Scripted where aborted by system"));
    EXPECT_TRUE(fresh->begun().empty());

    const auto done = std::make_shared<ScriptedTask>(1, 1);
    const auto finished = startInBackground(done);
    done->succeed(0);
    ASSERT_TRUE(waitUntil([&] { return finished->done; }));
    // Kept to show that an abort after the end changes neither the end time nor the status or
    // progress.
    const auto end = done->finished();
    done->abort(true);
    EXPECT_EQ(done->status(), TaskState::success);
    EXPECT_EQ(done->finished(), end);
    EXPECT_DOUBLE_EQ(done->progress(), 1.0);
}

TEST(TaskTest, freedSlotTakesTheNextIteration)
{
    const auto task = std::make_shared<ScriptedTask>(5, 2);
    const auto run = startInBackground(task);
    // Iterations start a few milliseconds at a time, each stretch ended by a turn of the loop.
    ASSERT_TRUE(waitUntil([&] { return task->begun().size() == 2; }));
    EXPECT_EQ(task->running(), (std::set<int>{0, 1}));

    // Ends iteration 1 while 0 still runs. Iteration 2 must start right away: the window slides
    // and does not wait for both to finish.
    task->succeed(1);
    ASSERT_TRUE(waitUntil([&] { return task->begun().size() == 3; }));
    EXPECT_EQ(task->running(), (std::set<int>{0, 2}));

    task->succeed(2);
    ASSERT_TRUE(waitUntil([&] { return task->begun().size() == 4; }));
    EXPECT_EQ(task->running(), (std::set<int>{0, 3}));

    // Only four iterations have begun here, so this has to let the fifth end as well once it
    // starts, or the run would hang.
    task->finishAll();
    ASSERT_TRUE(waitUntil([&] { return run->done; }));
    EXPECT_EQ(task->begun(), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(TaskTest, limitBelowOneStartsEveryIterationAtOnce)
{
    // A limit of 0 means no limit. None of the six is ended before all have begun, so any window
    // smaller than six would fail the wait.
    const auto task = std::make_shared<ScriptedTask>(6, 0);
    const auto run = startInBackground(task);
    ASSERT_TRUE(waitUntil([&] { return task->begun().size() == 6u; })) << "none ends before all start";
    task->finishAll();
    ASSERT_TRUE(waitUntil([&] { return run->done; }));
}

TEST(TaskTest, statusFollowsTheOutcomeOfTheDevices)
{
    // One success is enough for hasErrors, even with nine of ten failing; error means that no
    // iteration succeeded, also when there was just one.
    const struct {
        int iterations;
        std::set<int> failing;
        TaskState state;
    } cases[] = {
        {10, {}, TaskState::success},     {2, {0}, TaskState::hasErrors},
        {6, {3}, TaskState::hasErrors},   {10, {0, 1, 2, 3, 4, 5, 6, 7, 8}, TaskState::hasErrors},
        {3, {0, 1, 2}, TaskState::error}, {1, {0}, TaskState::error},
    };
    for (const auto &c : cases) {
        const auto task = std::make_shared<ScriptedTask>(c.iterations, 0);
        EXPECT_EQ(task->status(), TaskState::notStarted);
        const auto run = startInBackground(task);
        // Holds without a turn of the loop, because start() runs up to its first suspension inside
        // startInBackground().
        EXPECT_EQ(task->status(), TaskState::processing);
        task->finishAll(c.failing);
        ASSERT_TRUE(waitUntil([&] { return run->done; }));
        EXPECT_EQ(task->status(), c.state)
            << c.iterations << " iterations, " << c.failing.size() << " failing";
    }
}

TEST(TaskTest, taskWithoutIterationsCompletesAtOnce)
{
    const auto task = std::make_shared<ScriptedTask>(0, 4);
    await(task->start());
    EXPECT_EQ(task->status(), TaskState::success);
    EXPECT_EQ(task->started(), task->finished());
    // No iterations counts as complete, so the progress is 1 and not a division of zero by zero.
    EXPECT_DOUBLE_EQ(task->progress(), 1.0);
}

TEST(TaskTest, detailedTaskAveragesTheIterationBars)
{
    const auto task = std::make_shared<ScriptedTask>(4, 4, false, true);
    std::vector<double> progress;
    const auto subscription = task->progressStream().listen([&](double value) { progress.push_back(value); });
    const auto run = startInBackground(task);
    ASSERT_TRUE(waitUntil([&] { return task->begun().size() == 4; }));
    // An iteration that has begun shows a tiny progress instead of 0.
    EXPECT_EQ(task->iterationsProgress(), (std::vector<double>(4, 0.00001)));

    task->setIterationProgress(0, 0.5);
    // The mean of all four bars: (0.5 + 0.00003) / 4 = 0.1250075.
    EXPECT_DOUBLE_EQ(progress.back(), (0.5 + 3 * 0.00001) / 4);

    task->succeed(1);
    ASSERT_TRUE(waitUntil([&] { return task->completedIterations() == 1; }));
    // A finished iteration publishes the share of completed ones, 1 of 4. The mean of the bars
    // would be about 0.375, since iteration 0 stands at 0.5.
    EXPECT_DOUBLE_EQ(progress.back(), 0.25);
    EXPECT_DOUBLE_EQ(task->iterationsProgress()[1], 1.0);

    task->finishAll();
    ASSERT_TRUE(waitUntil([&] { return run->done; }));
}

TEST(TaskTest, logsItsStartAndEndWithTheDuration)
{
    // No folders: the session logs to memory only.
    BaseDirectories::set({}, {});
    // Has to come before the tasks run, so that their messages land in the memory output read
    // below.
    LoggingService::initialize(nullptr);
    const auto empty = std::make_shared<ScriptedTask>(0, 1, false, false, QStringLiteral("Empty"));
    await(empty->start());
    const auto aborted = std::make_shared<ScriptedTask>(2, 1, false, false, QStringLiteral("Aborted"));
    // Aborted before its start, so it logs no start line, and its equal start and end times give a
    // duration of exactly zero.
    aborted->abort();

    QStringList lines;
    // The texts are copied out before dispose() ends the service; the tag filter keeps other
    // messages out of the comparison.
    for (const auto &event : LoggingService::instance()->memoryOutput()->events())
        if (event.message.tags.contains(QStringLiteral("tasks")))
            lines << event.message.toString();
    LoggingService::dispose();
    EXPECT_EQ(
        lines,
        (QStringList{QStringLiteral("[tasks][Empty]started"),
                     QStringLiteral("[tasks][Empty]completed with no iterations (duration: 0:00:00.000000)"),
                     QStringLiteral("[tasks][Aborted]aborted (duration: 0:00:00.000000)")}));
}
