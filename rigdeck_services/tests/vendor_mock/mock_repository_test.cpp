/*
 * Checks simulated devices at three depths: whole tasks run through the repository and worker
 * pool, the statistics applier called directly on a miner, and the simulated API call on its own.
 * The task tests look at what a run leaves on the miner, since the tasks write their readings into
 * the object the test holds. Values drawn at random are checked against ranges or patterns,
 * derived ones exactly.
 */
#include "device_api/device_apis/mock/mock_api_session.h"
#include "device_api/device_apis/mock/mock_device_api.h"
#include "engine_scope.h"
#include "models/miner/miner.h"
#include "models/tasks/implementations/refresh_statistics_task.h"
#include "models/tasks/implementations/unlock_task.h"
#include "models/tasks/implementations/update_statistics_task.h"
#include "repository/repositories/mock/mock_appliers.h"
#include "services/miner_factory/miner_factory.h"
#include "test_event_loop.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::EngineScope;

namespace {

class MockRepositoryTest : public testing::Test {
protected:
    // Keeps the miner in the list as well, so that TearDown disposes of it however the test ends.
    std::shared_ptr<Miner> simulated(const QString &address)
    {
        auto miner = MinerFactory(engine.settingsService)
                         .make(Farm(QStringLiteral("farm"), {}), DeviceIpAddress::fromAddress(address), 0,
                               FirmwareVendorEnum::mock);
        miners.push_back(miner);
        return miner;
    }

    // Runs the task through the repository and the worker pool.
    static void run(const std::shared_ptr<MinersTask> &task)
    {
        await(task->start());
        // A fatal check needs a function returning void, and it leaves only this helper: the
        // calling test goes on after a failure here.
        ASSERT_TRUE(task->errors().empty());
    }

    void TearDown() override
    {
        for (const auto &miner : miners)
            miner->dispose();
    }

    // Declared before the miners, so it is still there when their last references go.
    EngineScope engine;
    std::vector<std::shared_ptr<Miner>> miners;
};

TEST_F(MockRepositoryTest, unlockSucceedsWithASimulatedSessionAndOpensTheStatisticsReads)
{
    const auto miner = simulated(QStringLiteral("10.3.0.1"));
    using Classes = std::unordered_set<std::type_index>;
    EXPECT_EQ(miner->supportedTasks(), Classes{typeid(UnlockTask)});
    run(std::make_shared<UnlockTask>(MinersTask::Miners{miner}));

    EXPECT_TRUE(miner->unlocked);
    // The cast gives null both for a missing session and for one of another type, so the next line
    // is reached only with a session to dereference.
    ASSERT_NE(dynamic_cast<const MockApiSession *>(miner->apiSession.get()), nullptr);
    EXPECT_TRUE(miner->apiSession->unlocked());
    // The outer parentheses are needed: the preprocessor would take the commas between the braces
    // as separators of macro arguments.
    EXPECT_EQ(miner->supportedTasks(),
              (Classes{typeid(UnlockTask), typeid(RefreshStatisticsTask), typeid(UpdateStatisticsTask)}));
}

TEST_F(MockRepositoryTest, fullReadFillsWhatTheRecordLacksOnceAndUptimeGrowsBy15sAReading)
{
    const auto miner = simulated(QStringLiteral("10.0.0.1"));
    run(std::make_shared<RefreshStatisticsTask>(MinersTask::Miners{miner}));

    ASSERT_TRUE(miner->model);
    // The model is drawn from the table, so any of its rows will do.
    EXPECT_TRUE(std::any_of(mock_appliers::models.begin(), mock_appliers::models.end(),
                            [&](const auto &row) { return *miner->model == QLatin1String(row.model); }));
    EXPECT_EQ(miner->mac, QStringLiteral("00:00:0A:00:00:01"));
    EXPECT_EQ(miner->serial, QStringLiteral("100000a"));
    ASSERT_TRUE(miner->pools && miner->pools->size() == 1);
    const MinerPool pool = miner->pools->front();
    EXPECT_EQ(pool.url, QStringLiteral("stratum+tcp://pool.example.com:333"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^worker\\.[0-9]$")).match(pool.worker).hasMatch())
        << pool.worker.toStdString();
    EXPECT_EQ(pool.password, QStringLiteral("x"));
    EXPECT_EQ(miner->firmware,
              (FirmwareDto{.version = QStringLiteral("1.0.0"), .installType = QStringLiteral("nand")}));
    EXPECT_EQ(miner->minerStatus(), MinerStateEnum::mining);
    ASSERT_TRUE(miner->uptime);
    EXPECT_LT(*miner->uptime, std::chrono::hours(24));

    // A snapshot, because the next runs write into this same miner.
    const auto first = miner->copy();
    run(std::make_shared<RefreshStatisticsTask>(MinersTask::Miners{miner}));
    EXPECT_EQ(miner->model, first.model);
    EXPECT_EQ(miner->pools, first.pools);
    EXPECT_EQ(miner->hashrate, first.hashrate); // the average is drawn once
    EXPECT_EQ(*miner->uptime - *first.uptime, 15s);

    // Still compared with the first reading, so two later readings of 15 s each make 30 s.
    run(std::make_shared<UpdateStatisticsTask>(MinersTask::Miners{miner}, nullptr));
    EXPECT_EQ(*miner->uptime - *first.uptime, 30s);
}

TEST_F(MockRepositoryTest, statisticsVaryAroundTheValuesOfTheModel)
{
    // The hashrate bounds lie 10 % around 12 and 150000, the power bounds 12 % around 3000 and
    // 2700: 2700 - 324 = 2376 and 2700 + 324 = 3024.
    const struct {
        std::optional<QString> model;
        double minGiga, maxGiga;
        int minWatts, maxWatts;
    } cases[] = {
        {QStringLiteral("Mock SM 21"), 10.8, 13.2, 2640, 3360},
        {QStringLiteral("Mock Test 1"), 135000, 165000, 2376, 3024},
        {QStringLiteral("Somebody else's model"), 135000, 165000, 2376, 3024}, // reads as the first row
        {std::nullopt, 135000, 165000, 2376, 3024},
    };
    for (const auto &c : cases) {
        const auto miner = simulated(QStringLiteral("10.3.0.2"));
        // One reading could fall inside the bounds by chance; 300 make a wrong range likely to
        // show.
        for (int reading = 0; reading < 300; ++reading) {
            // Set again each time, so that a model written by an earlier reading could not replace
            // the one under test, above all the absent one.
            miner->model = c.model;
            mock_appliers::updateStatsApplier(*miner);
            const double instant = miner->instantHashrate->absoluteValue();
            // The 1e-9 absorbs floating-point rounding at the edges of the range.
            EXPECT_TRUE(instant >= c.minGiga - 1e-9 && instant < c.maxGiga + 1e-9) << instant;
            EXPECT_TRUE(*miner->power >= c.minWatts && *miner->power <= c.maxWatts) << *miner->power;
            EXPECT_TRUE(miner->hashrate->absoluteValue() >= c.minGiga - 1e-9 &&
                        miner->hashrate->absoluteValue() < c.maxGiga + 1e-9);
            ASSERT_TRUE(miner->cooling && miner->cooling->fans && miner->cooling->fans->size() == 4);
            for (const FanDto &fan : *miner->cooling->fans)
                EXPECT_TRUE(fan.rpm >= 3000 && fan.rpm <= 6999) << fan.rpm;
            EXPECT_TRUE(miner->chipTemp->min >= 21 && miner->chipTemp->max <= 89);
            EXPECT_TRUE(miner->boardTemp->min >= 21 && miner->boardTemp->max <= 69);
            // Ends the whole test at the first bad reading, instead of repeating the same failure
            // up to 300 times per case.
            if (testing::Test::HasFailure())
                return;
        }
        EXPECT_EQ(miner->hashrateUnits, HrMeasureEnum::gHs);
    }
}

TEST_F(MockRepositoryTest, simulatedCallWaitsAtLeastItsMinimumAndEndsWhenCancelled)
{
    const MockDeviceApi api;
    // Returns the time the call took, by a clock that never goes back; min is in milliseconds.
    const auto call = [&](double min, std::optional<IsolateAbortSignal> cancelToken) {
        DeviceApiRequestContext request{.client = HttpClient({.baseUrl = QStringLiteral("http://10.3.0.3")}),
                                        .host = DeviceIpAddress::fromAddress(QStringLiteral("10.3.0.3")),
                                        .cancelToken = std::move(cancelToken)};
        const auto started = std::chrono::steady_clock::now();
        await(api.mockApiCall(std::move(request), min, 1));
        return std::chrono::steady_clock::now() - started;
    };
    // Only the lower bound is checked, since a loaded machine may take longer.
    EXPECT_GE(call(80, std::nullopt), 80ms);

    IsolateAbortController controller;
    // Fires while the call below is awaited, 20 ms into a wait of at least 60 s. The bound of 30 s
    // can therefore be met only if the abort ended the wait, and still leaves room for a slow
    // machine.
    QTimer::singleShot(20ms, [&] { controller.abort(); });
    EXPECT_LT(call(60'000, controller.signal()), 30s);

    // Even a call with no HTTP method and its last two fields empty gets the fixed reply.
    DeviceApiCall bare{{.client = HttpClient({.baseUrl = QStringLiteral("http://10.3.0.3")}),
                        .host = DeviceIpAddress::fromAddress(QStringLiteral("10.3.0.3"))},
                       HttpMethod::none,
                       {},
                       {}};
    EXPECT_EQ(await(api.handleFetching(bare)), Json::array({73}));
}

} // namespace
