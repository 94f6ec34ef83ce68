// Avalon devices of the emulator (login root / kelp) through the repository and the worker pool
// over real sockets: the cookie login, the CGI pages and the configuration post.

#include "device_api/device_apis/canaan/canaan_api_session.h"
#include "models/tasks/implementations/change_pools_task.h"
#include "models/tasks/implementations/reboot_task.h"
#include "models/tasks/types/miner_restart_result.h"
#include "qt_printers.h"
#include "vendor_fleet_test.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class CanaanRepositoryTest : public testing_support::VendorFleetTest {
protected:
    CanaanRepositoryTest()
        : VendorFleetTest(FirmwareVendorEnum::canaan, 105, {QStringLiteral("root"), QStringLiteral("kelp")})
    { }

    void SetUp() override
    {
        VendorFleetTest::SetUp();
        startFleet(
            {{{"family", "canaan"},
              {"first", address(1)},
              {"count", 2},
              {"pools",
               Json::parse(R"([{"url": "stratum+tcp://one.example:3333", "user": "acc.one", "pass": "p1"},
                                        {"url": "stratum+tcp://two.example:3333", "user": "acc.two", "pass": "p2"},
                                        {"url": "stratum+tcp://three.example:3333", "user": "acc.three", "pass": "p3"}])")}}});
    }

    static std::string changePools(const std::shared_ptr<Miner> &miner,
                                   std::vector<std::optional<PoolChange>> changes)
    {
        return run(std::make_shared<ChangePoolsTask>(MinersTask::Miners{miner}, std::move(changes)));
    }
};

TEST_F(CanaanRepositoryTest, ARefusedLoginFailsAndAnAcceptedOneReadsEverything)
{
    // The device answers a wrong password with its login page and status 200.
    const auto refused = device(1);
    EXPECT_EQ(unlock(refused, QStringLiteral("wrong")), "error.repository.device_not_unlocked");
    EXPECT_FALSE(refused->unlocked);
    ASSERT_NE(dynamic_cast<const CanaanApiSession *>(refused->apiSession.get()), nullptr);
    // Without a session every page is the login page: nothing reads.
    EXPECT_EQ(refresh(refused), "");
    EXPECT_TRUE(refused->flags.isOffline());
    EXPECT_EQ(refused->model, "Avalon#Stock");

    const auto miner = readDevice(1);
    EXPECT_TRUE(miner->unlocked);
    EXPECT_FALSE(miner->flags.isOffline());
    EXPECT_EQ(miner->model, "AvalonMiner 1246#Stock");
    EXPECT_EQ(miner->firmware, FirmwareDto{.version = "21042001_4ec6bb0_61407fa"});
    ASSERT_TRUE(miner->mac);
    EXPECT_TRUE(miner->mac->startsWith(QStringLiteral("02:00:7F:")));
    ASSERT_TRUE(miner->hashrate);
    EXPECT_NEAR(miner->hashrate->valueInTerra(), 90, 6);
    EXPECT_EQ(miner->chipTemp, (TempRangeDto{.max = 82, .min = 80}));
    EXPECT_EQ(miner->cooling, CoolingDto::fromRpmList(std::vector{3210, 3180}));
    ASSERT_TRUE(miner->uptime);
    EXPECT_GE(*miner->uptime, 7384s);
    ASSERT_TRUE(miner->pools);
    EXPECT_EQ(miner->pools->at(2), (MinerPool{"stratum+tcp://three.example:3333", "acc.three", "p3"}));
}

TEST_F(CanaanRepositoryTest, APoolChangeWritesTheWholeConfiguration)
{
    const auto locked = device(1);
    ASSERT_EQ(unlock(locked), "");
    EXPECT_EQ(changePools(locked, {std::nullopt}), "error.repository.change_pools_not_possible");

    const auto miner = readDevice(1);
    const auto change = std::make_shared<ChangePoolsTask>(
        MinersTask::Miners{miner}, std::vector<std::optional<PoolChange>>{
                                       std::nullopt,
                                       PoolChange{.poolIndex = 1,
                                                  .url = QStringLiteral("stratum+tcp://new.example:443"),
                                                  .worker = QStringLiteral("acc.{ip4}"),
                                                  .pass = QStringLiteral("x")},
                                       std::nullopt});
    ASSERT_EQ(run(change), "");
    EXPECT_EQ(std::any_cast<MinerRestartResult>(*change->results().find(0)).second, MinerRestartResponse{});
    // The configuration read back is the record's now.
    const std::vector<MinerPool> expected{{"stratum+tcp://one.example:3333", "acc.one", "p1"},
                                          {"stratum+tcp://new.example:443", "acc.1", "x"},
                                          {"stratum+tcp://three.example:3333", "acc.three", "p3"}};
    EXPECT_EQ(*miner->pools, expected);
    EXPECT_EQ(*readDevice(1)->pools, expected);

    // A change of one pool keeps the device's others.
    ASSERT_EQ(changePools(
                  miner, {PoolChange{.poolIndex = 0, .url = QStringLiteral("stratum+tcp://solo.example:1")}}),
              "");
    const auto later = readDevice(1);
    EXPECT_EQ(later->pools->at(0), (MinerPool{"stratum+tcp://solo.example:1", "acc.one", "p1"}));
    EXPECT_EQ(later->pools->at(1), expected[1]);
    EXPECT_EQ(later->pools->at(2), expected[2]);
}

TEST_F(CanaanRepositoryTest, APoolChangeLogsInAgainAndARefusedSessionFailsCommands)
{
    const auto miner = readDevice(2);
    const auto kept = std::dynamic_pointer_cast<const CanaanApiSession>(miner->apiSession);
    ASSERT_TRUE(kept);
    // A cookie the device no longer knows, as after its restart: the change logs in anew.
    miner->apiSession = std::make_shared<const CanaanApiSession>(kept->unlockMethod(), "auth=0000");
    EXPECT_EQ(changePools(miner, {PoolChange{.poolIndex = 0, .worker = QStringLiteral("acc.renamed")}}), "");
    EXPECT_EQ(miner->pools->at(0).worker, "acc.renamed");

    // The reboot is sent with the record's session: the login page is its refusal.
    EXPECT_EQ(run(std::make_shared<RebootTask>(MinersTask::Miners{miner})),
              "error.repository.device_not_unlocked");
    miner->apiSession = kept;
    EXPECT_EQ(run(std::make_shared<RebootTask>(MinersTask::Miners{miner})), "");
    EXPECT_EQ(update(miner), "");
    EXPECT_LT(*miner->uptime, 60s);

    // With a wrong password kept in the session, the change is refused before anything is written.
    miner->apiSession = std::make_shared<const CanaanApiSession>(
        UnlockMethod::loginPassword(QStringLiteral("root"), QStringLiteral("wrong")), kept->cookie());
    EXPECT_EQ(changePools(miner, {PoolChange{.poolIndex = 0, .worker = QStringLiteral("never")}}),
              "error.repository.device_not_unlocked");
    EXPECT_EQ(readDevice(2)->pools->at(0).worker, "acc.renamed");
}

} // namespace
