/*
 * Runs an unlock task over 1000 simulated devices with at most 256 in flight, once to its end and
 * once aborted midway. The fixture builds the devices and keeps its own list of them, so that a
 * test can compare each device with the task's result or error of the same index. The listener has
 * to be attached before the task starts, or early progress values and the peak of the window would
 * be missed.
 */
#include "engine_scope.h"
#include "exceptions/app_exception.h"
#include "exceptions/task_abort_exception.h"
#include "models/miner/miner.h"
#include "models/notification_service/app_notification.h"
#include "models/notification_service/notification_service.h"
#include "models/tasks/implementations/unlock_task.h"
#include "services/miner_factory/miner_factory.h"
#include "test_event_loop.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::EngineScope;
using testing_support::waitUntil;

namespace {

constexpr int fleetSize = 1000;
constexpr int parallelLimit = 256;

class ListingNotificator : public Notificator {
public:
    void add() override { }
    void remove() override { }
};

// A task over a fleet of simulated devices run through the real repository and worker pool,
// watched from outside: how many iterations were in its window at once, what progress it
// published.
class FleetTest : public testing::Test {
protected:
    FleetTest() : engine(settingsWithLimit()) { }

    // Static because the constructor calls it to build engine, when no other member exists yet.
    static AppSettings settingsWithLimit()
    {
        AppSettings settings = AppSettings::defaults();
        settings.isolates.parallelTaskCount = parallelLimit;
        return settings;
    }

    // Every `failingEvery`-th device (none for 0) is of a family without a repository.
    MinersTask::Miners fleet(int failingEvery = 0)
    {
        const MinerFactory records(engine.settingsService);
        MinersTask::Miners miners;
        for (int i = 0; i < fleetSize; ++i) {
            // With failingEvery 3 the indexes 0, 3 and so on up to 999 fail, 334 in all. The zero
            // check comes first because i % 0 is undefined.
            const bool failing = failingEvery > 0 && i % failingEvery == 0;
            miners.push_back(records.make(Farm(QStringLiteral("fleet"), {}),
                                          DeviceIpAddress::fromIpCode(0x0A040000 + i), 0,
                                          failing ? FirmwareVendorEnum::unknown : FirmwareVendorEnum::mock));
        }
        // Copies pointers, not devices: the test sees the same miners that the task changes, and
        // all[i] is the device of iteration i.
        all = miners;
        return miners;
    }

    // Iterations start in order, so the started ones are those before the first without an
    // address.
    static int started(const MinersTask &task)
    {
        // Everything below low has started, nothing from high on has. With 300 of 1000 started,
        // 500 has no address, so high becomes 500; 250 has one, so low becomes 251; the two meet
        // at 300.
        int low = 0;
        int high = task.iterations();
        while (low < high) {
            const int middle = (low + high) / 2;
            if (task.getIpByIteration(middle))
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    }

    // At each completion the iteration that ends still holds its slot.
    void watch(const std::shared_ptr<MinersTask> &task)
    {
        // The listener holds a raw pointer, so it does not keep alive the task whose stream calls
        // it.
        watching = task->progressStream().listen([this, raw = task.get()](double value) {
            progress.push_back(value);
            // A value published without a new completion is recorded but not measured. With 300
            // started, the 45th completion gives 300 - 45 + 1 = 256, a full window.
            if (raw->completedIterations() > lastCompleted) {
                lastCompleted = raw->completedIterations();
                maxRunning = std::max(maxRunning, started(*raw) - lastCompleted + 1);
            }
        });
    }

    void TearDown() override
    {
        for (const auto &miner : all)
            miner->dispose();
        NotificationService::dispose();
    }

    // Declared first, so it is destroyed last, after the subscription and the list of miners.
    EngineScope engine;
    MinersTask::Miners all;
    Subscription watching;
    std::vector<double> progress;
    int lastCompleted = 0;
    int maxRunning = 0;
};

TEST_F(FleetTest, taskOverAThousandDevicesKeepsItsWindowAndRecordsEveryDevice)
{
    NotificationService::initialize(std::make_shared<ListingNotificator>());
    const auto task = std::make_shared<UnlockTask>(fleet(3)); // every third device has no repository
    watch(task);
    testing_support::await(task->start(), 60s);

    // How full the window gets depends on the machine's load; that it never overflows does not.
    EXPECT_LE(maxRunning, parallelLimit);
    EXPECT_GT(maxRunning, 1);
    EXPECT_EQ(task->results().size() + task->errors().size(), fleetSize);
    for (int i = 0; i < fleetSize; ++i) {
        const auto &miner = *all[i];
        if (miner.type() == FirmwareVendorEnum::unknown) {
            // Fatal, because the next line dereferences what find(i) returns.
            ASSERT_TRUE(task->errors().contains(i)) << i;
            EXPECT_EQ(exceptionText(*task->errors().find(i)), QStringLiteral("error.repository.not_found"));
        } else {
            EXPECT_TRUE(task->results().contains(i)) << i;
            EXPECT_TRUE(miner.unlocked) << i;
        }
    }
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 1.0);
    // 1000 completions give 999 values strictly between 0 and 1 and then the 1.0 checked above; a
    // published 0 would not count.
    EXPECT_EQ(
        std::count_if(progress.begin(), progress.end(), [](double value) { return value > 0 && value < 1; }),
        fleetSize - 1);

    // 334 failed devices of 1000, the others succeeded: a warning.
    const auto &notifications = NotificationService::instance().notifications();
    ASSERT_EQ(notifications.size(), 1u);
    EXPECT_EQ(notifications.front()->message(), QStringLiteral("notifications.task_completed_with_error"));
    EXPECT_EQ(notifications.front()->type(), NotificationTypeEnum::warning);
}

TEST_F(FleetTest, abortStopsStartingIterationsAndLetsTheRunningOnesEnd)
{
    const auto task = std::make_shared<UnlockTask>(fleet());
    watch(task);
    std::exception_ptr failure;
    bool ended = false;
    // The run goes on beside the test body, which has to abort it midway. The closure and the
    // locals it refers to must outlive the coroutine.
    auto run = [&]() -> QCoro::Task<void> {
        try {
            co_await task->start();
        } catch (...) {
            failure = std::current_exception();
        }
        ended = true;
    };
    auto running = run();
    // 300 is more than the window of 256, so at least 44 iterations have already taken a slot that
    // another one freed.
    ASSERT_TRUE(waitUntil([&] { return task->completedIterations() >= 300; }));

    task->abort(true);
    const int startedAtAbort = started(*task);
    ASSERT_TRUE(waitUntil([&] { return task->completedIterations() == startedAtAbort; }));
    // Leaves time for an iteration started after the abort to show in the counts below.
    testing_support::spin(200ms);

    EXPECT_LT(startedAtAbort, fleetSize);
    EXPECT_EQ(started(*task), startedAtAbort);
    EXPECT_EQ(task->completedIterations(), startedAtAbort);
    EXPECT_EQ(task->results().size() + task->errors().size(), startedAtAbort);
    EXPECT_EQ(task->status(), TaskState::cancelled);
    EXPECT_EQ(task->progress(), 0.0);
    // failure is set before ended, so once ended is true the exception can be read.
    ASSERT_TRUE(ended);
    EXPECT_EQ(exceptionText(failure), QStringLiteral("Task Unlock where aborted by user"));
}

} // namespace
