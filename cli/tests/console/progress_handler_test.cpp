/*
 * Checks the progress line and the closing result block that the command line shows for a task.
 * The ProgressLine and ResultBlock tests build an OutcomeTask, run its iterations by hand where
 * needed and compare the strings that progressLine and resultBlock return, so no task service
 * takes part. The FollowedTasks tests start the service, attach a handler with create, queue tasks
 * and look at what the handler wrote into a QString through the console's write callback. There
 * the handler has to exist before a task is queued, and it is disposed before the final text is
 * checked.
 */
#include "console_tools/cli_task_progress_handler.h"
#include "console_tools/console.h"
#include "exceptions/app_exception.h"
#include "models/tasks/base/task.h"
#include "services/miners_task_service/miners_task_service.h"
#include "test_event_loop.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// A task whose iterations end at once, failing where the test says.
class OutcomeTask : public Task {
public:
    // An index missing from `failures` succeeds, so the default empty map gives a task without
    // errors.
    OutcomeTask(QString title, int iterations, std::map<int, std::exception_ptr> failures = {})
        : Task(std::nullopt, iterations, 1, 10, std::move(title)), _failures(std::move(failures))
    { }
    // The parameter stays empty because iterate ignores it.
    std::any getIterationParam(int) override { return {}; }

    // Runs the first `count` iterations.
    void runIterations(int count)
    {
        // Each iteration is awaited before the next begins, so outcomes are recorded in index
        // order.
        for (int i = 0; i < count; ++i)
            testing_support::await(processIteration(i, {}));
    }

protected:
    QCoro::Task<std::any> iterate(int iteration, std::any) override
    {
        // This is a coroutine, so the rethrown exception does not leave the call itself: it is
        // kept and surfaces where the returned task is awaited.
        if (const auto failure = _failures.find(iteration); failure != _failures.end())
            std::rethrow_exception(failure->second);
        co_return {};
    }

private:
    // Keyed by the zero-based iteration index. The result block counts from one, so a failure
    // under key 1 is listed as "2:".
    std::map<int, std::exception_ptr> _failures;
};

std::exception_ptr appError(const QString &message, std::optional<QStringList> params = {})
{
    // Held as an exception_ptr, the error keeps its concrete type while it waits in the map and
    // when it is rethrown.
    return std::make_exception_ptr(AppException(message, {.messageParams = std::move(params)}));
}

// Without `columns` the console counts as having no known width. `written` is captured as a
// pointer, so the string must outlive the handler that writes to it; when it is null the text is
// dropped, which suits tests that look at returned strings.
ConsoleOutput output(std::optional<int> columns, bool colors = false, QString *written = nullptr)
{
    return {.write =
                [written](const QString &text) {
                    if (written)
                        *written += text;
                },
            .columns = columns,
            .supportColors = colors};
}

TEST(ProgressLine, FillsTheTerminalWidthWithTheBar)
{
    // The fixed text takes 22 columns up to the opening bracket and 17 from the closing one. Of
    // the 99 columns left after holding one back, that leaves 60 for the bar, and 0.25 of 60 gives
    // 15 "=" and 45 spaces.
    const auto task = std::make_shared<OutcomeTask>(QStringLiteral("Reboot"), 40);
    task->runIterations(10);
    const CliTaskProgressHandler handler(output(100));
    const QString line = handler.progressLine(*task, 0.25);
    EXPECT_EQ(line, QStringLiteral("\rCurrent task: Reboot [") + QString(15, QLatin1Char('=')) +
                        QString(45, QLatin1Char(' ')) + QStringLiteral("] 10 / 40 [25.0%]"));
    EXPECT_EQ(line.size(), 100); // "\r" and one column short of the width
}

TEST(ProgressLine, ShortFormWithoutTerminalOrRoomForTheBar)
{
    const auto task = std::make_shared<OutcomeTask>(QStringLiteral("Reboot"), 40);
    task->runIterations(10);
    const QString shortForm = QStringLiteral("\rCurrent task: Reboot ... 10 / 40 [25.0%]");
    // No width at all and a width of 20, less than the text needs even without a bar, must both
    // give the same line.
    EXPECT_EQ(CliTaskProgressHandler(output(std::nullopt)).progressLine(*task, 0.25), shortForm);
    EXPECT_EQ(CliTaskProgressHandler(output(20)).progressLine(*task, 0.25), shortForm);
}

TEST(ProgressLine, ProgressBeyondTheEndKeepsTheBarInside)
{
    const auto task = std::make_shared<OutcomeTask>(QStringLiteral("Reboot"), 4);
    // A progress of 1.5 asks for more "=" than the bar has room for. The bar must be full, with no
    // space after a "=", and the line must still end at its usual length.
    const QString line = CliTaskProgressHandler(output(60)).progressLine(*task, 1.5);
    EXPECT_TRUE(line.contains(QStringLiteral("[====")));
    EXPECT_FALSE(line.contains(QStringLiteral("= ")));
    EXPECT_EQ(line.size(), 60);
}

TEST(ProgressLine, ColoursWrapTitleCounterAndPercentage)
{
    const auto task = std::make_shared<OutcomeTask>(QStringLiteral("Start"), 2);
    task->runIterations(1);
    // The percentage sits inside the coloured counter. There is no nesting of terminal colours, so
    // the line has to switch from cyan to green and then back to cyan for the closing bracket
    // before the final reset.
    const QString line = CliTaskProgressHandler(output(std::nullopt, true)).progressLine(*task, 0.5);
    EXPECT_EQ(line,
              QStringLiteral(
                  "\rCurrent task: \033[32mStart\033[0m ... \033[36m1 / 2 [\033[32m50.0%\033[36m]\033[0m"));
}

TEST(ResultBlock, CountsAndErrorTextsInRecordedOrder)
{
    // Iteration 0 has no entry and is the one success. The four failures cover a message with a
    // parameter, one whose parameter is missing and leaves its place blank, one with a parameter
    // in brackets, and a plain standard exception whose text is shown unchanged.
    const auto task = std::make_shared<OutcomeTask>(
        QStringLiteral("Update firmware"), 5,
        std::map<int, std::exception_ptr>{
            {1, appError(QStringLiteral("error.update_firmware.firmware_file_not_found"),
                         QStringList{"/fw/a.tar.gz"})},
            {2, appError(QStringLiteral("error.operation_cancelled"))},
            {3, appError(QStringLiteral("error.repository.pools_not_received"), QStringList{"slot 2"})},
            {4, std::make_exception_ptr(std::runtime_error("socket closed"))}});
    task->runIterations(5);
    const QString block = CliTaskProgressHandler(output(10)).resultBlock(*task);
    // With 10 columns the block first overwrites the progress line with 9 spaces, again one short
    // of the width. The duration depends on the clock, so it is cut out of the block itself and
    // put into the expected text; the rest is compared exactly.
    EXPECT_EQ(block,
              QStringLiteral("\r         \r\nTask: Update firmware completed\r\n"
                             "Duration: ") +
                  block.section(QStringLiteral("Duration: "), 1).section(QStringLiteral("\r\n"), 0, 0) +
                  QStringLiteral("\r\n\r\nSuccess: 1\r\nErrors: 4\r\n"
                                 "\t2: Firmware file do not exists. Searching for \"/fw/a.tar.gz\"\r\n"
                                 "\t3: Operation was cancelled. \r\n"
                                 "\t4: Repository: pools not received (slot 2)\r\n"
                                 "\t5: socket closed\r\n"));
}

// A device's own text reaches the terminal escaped: it can neither retitle nor recolour the
// terminal, hide what stands before it or forge a line of the block.
TEST(ResultBlock, ControlCharactersOfADevicesTextAreShownEscaped)
{
    // The text holds a title sequence, a colour sequence, a carriage return and a line break
    // followed by what would look like a second error entry. The last two bytes are the UTF-8 form
    // of U+009B, a single control character that can open a sequence like ESC [ does, so it has to
    // appear as \x9b.
    const auto task = std::make_shared<OutcomeTask>(
        QStringLiteral("Change pools"), 1,
        std::map<int, std::exception_ptr>{
            {0, std::make_exception_ptr(
                    std::runtime_error("bad\x1b]0;owned\x07\x1b[31m\rOK\n\t2: forged\x7f\xc2\x9b"))}});
    task->runIterations(1);
    const QString block = CliTaskProgressHandler(output(10)).resultBlock(*task);
    EXPECT_TRUE(block.endsWith(
        QStringLiteral("\t1: bad\\x1b]0;owned\\x07\\x1b[31m\\rOK\\n\\t2: forged\\x7f\\x9b\r\n")))
        << block.toStdString();
    // Printable characters beyond ASCII are not control characters and must pass through
    // unchanged.
    EXPECT_EQ(console::escaped(QStringLiteral("Antminer S19 \u00e9 \u4e2d")),
              QStringLiteral("Antminer S19 \u00e9 \u4e2d"));
}

TEST(ResultBlock, DurationWithMicroseconds)
{
    const auto task = std::make_shared<OutcomeTask>(QStringLiteral("Reboot"), 1);
    // The times are 65,250 ms apart, which is 1 minute 5.25 seconds and so 0:01:05.250000. With no
    // known width there is nothing to blank out, hence "\r\r\n" without spaces.
    task->setStarted(QDateTime::fromMSecsSinceEpoch(1'000'000));
    task->setFinished(QDateTime::fromMSecsSinceEpoch(1'065'250));
    EXPECT_TRUE(
        CliTaskProgressHandler(output(std::nullopt))
            .resultBlock(*task)
            .contains(QStringLiteral("\r\r\nTask: Reboot completed\r\nDuration: 0:01:05.250000\r\n\r\n")));
}

// Follows the tasks of a running task service.
class FollowedTasks : public testing::Test {
protected:
    // The service is reached through a global instance, so it is set up before each test and taken
    // down afterwards, keeping queued tasks from reaching the next test.
    void SetUp() override { MinersTaskService::initialize(); }
    void TearDown() override { MinersTaskService::dispose(); }
};

// The task ends in the turn it starts in, and the engine is shut down right after it: its
// result block is still printed.
TEST_F(FollowedTasks, DrawsProgressThenTheResultBlockEvenWhenShutDownAtOnce)
{
    QString written;
    const auto handler = CliTaskProgressHandler::create(output(std::nullopt, false, &written));
    auto task = std::make_shared<OutcomeTask>(
        QStringLiteral("Start"), 2, std::map<int, std::exception_ptr>{{1, appError("error.unsupported")}});
    testing_support::await(MinersTaskService::instance()->addTaskToQueue(task));
    // Awaiting dispose lets output that is still pending arrive before the text is checked.
    testing_support::await(handler->dispose());
    EXPECT_TRUE(written.startsWith(QStringLiteral("\rCurrent task: Start ... 0 / 2 [0.0%]")));
    // A failed iteration counts as done, so the line reaches 2 / 2 although the second iteration
    // failed.
    EXPECT_TRUE(written.contains(QStringLiteral("\rCurrent task: Start ... 2 / 2 [100.0%]")));
    EXPECT_TRUE(written.endsWith(QStringLiteral("Success: 1\r\nErrors: 1\r\n\t2: Action not supported\r\n")));
}

// What the code that awaited a task writes next comes after the task's block, on a line of its
// own, even when the task ends in the turn it starts.
TEST_F(FollowedTasks, TheResultBlockComesBeforeWhatTheAwaitingCodeWritesNext)
{
    QString written;
    const auto handler = CliTaskProgressHandler::create(output(std::nullopt, false, &written));
    for (const char *title : {"Discover Miners", "Configure network"}) {
        // A task with zero iterations has nothing to wait for, which makes it the tightest case
        // for the order of the two writes.
        testing_support::await(
            MinersTaskService::instance()->addTaskToQueue(std::make_shared<OutcomeTask>(title, 0)));
        written += QStringLiteral("Next message\n");
    }
    testing_support::await(handler->dispose());
    const QStringList blocks = written.split(QStringLiteral("Next message\n"));
    // Two separators give three pieces. A block printed too late would land in the piece after its
    // own, so the endings of the first two pieces prove the order.
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_TRUE(blocks[0].contains(QStringLiteral("Task: Discover Miners completed")));
    EXPECT_TRUE(blocks[0].endsWith(QStringLiteral("Errors: 0\r\n")));
    EXPECT_TRUE(blocks[1].contains(QStringLiteral("Task: Configure network completed")));
    EXPECT_TRUE(blocks[1].endsWith(QStringLiteral("Errors: 0\r\n")));
}

TEST_F(FollowedTasks, DisposedPrintsNothing)
{
    QString written;
    const auto handler = CliTaskProgressHandler::create(output(80, false, &written));
    testing_support::await(handler->dispose());
    testing_support::await(
        MinersTaskService::instance()->addTaskToQueue(std::make_shared<OutcomeTask>("Stop", 1)));
    // Turns the event loop a little longer, so that output arriving late would be caught too.
    testing_support::spin(std::chrono::milliseconds(10));
    EXPECT_TRUE(written.isEmpty());
}

} // namespace
