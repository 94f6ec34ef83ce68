// WhatsMiner devices of the emulator (login admin / flint), unlocked, read and commanded through
// the repository and the worker pool over real sockets: the LuCI pages over HTTPS with the
// emulator's self-signed certificate, and the cgminer API while locked.

#include "device_api/device_apis/micro_bt/micro_bt_api_session.h"
#include "models/tasks/implementations/change_pools_task.h"
#include "models/tasks/implementations/reboot_task.h"
#include "models/tasks/implementations/restart_task.h"
#include "models/tasks/types/miner_restart_result.h"
#include "qt_printers.h"
#include "repository/repositories/cgminer/cgminer_repository.h"
#include "repository/repositories/micro_bt/micro_bt_repository.h"
#include "vendor_fleet_test.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Devices 1 and 2 run 2022 firmware (btminer pages), devices 3 and 4 firmware of 2020 (cgminer
// pages); all hold two pools.
class MicroBtRepositoryTest : public testing_support::VendorFleetTest {
protected:
    MicroBtRepositoryTest()
        : VendorFleetTest(FirmwareVendorEnum::microBt, 101,
                          {QStringLiteral("admin"), QStringLiteral("flint")})
    { }

    void SetUp() override
    {
        VendorFleetTest::SetUp();
        const Json pools =
            Json::parse(R"([{"url": "stratum+tcp://one.example:3333", "user": "acc.one", "pass": "p1"},
                                           {"url": "stratum+tcp://two.example:3333", "user": "acc.two", "pass": "p&2"}])");
        startFleet({{{"family", "microBt"}, {"first", address(1)}, {"count", 2}, {"pools", pools}},
                    {{"family", "microBt"},
                     {"first", address(3)},
                     {"count", 2},
                     {"firmware", "20200917.22.REL"},
                     {"pools", pools}}});
    }
};

TEST_F(MicroBtRepositoryTest, ALoginWithoutSessionCookieFailsAndTheRightOneReadsEverything)
{
    const auto refused = device(1);
    EXPECT_EQ(unlock(refused, QStringLiteral("wrong")), "error.repository.device_not_unlocked");
    EXPECT_FALSE(refused->unlocked);
    ASSERT_NE(dynamic_cast<const MicroBtApiSession *>(refused->apiSession.get()), nullptr);

    const auto miner = readDevice(1);
    EXPECT_TRUE(miner->unlocked);
    EXPECT_FALSE(miner->flags.isOffline());
    EXPECT_EQ(miner->model, "WhatsMiner M30S+#Stock");
    EXPECT_EQ(miner->firmware, (FirmwareDto{.version = "20220527.22.REL", .installType = "nand"}));
    EXPECT_EQ(miner->hashrateUnits, HrMeasureEnum::mHs);
    ASSERT_TRUE(miner->hashrate);
    EXPECT_NEAR(miner->hashrate->valueInTerra(), 100, 6); // 100 TH/s, varied by address
    EXPECT_EQ(miner->minerStatus(), MinerStateEnum::mining);
    EXPECT_EQ(miner->power, 3250); // "3250.5" W
    EXPECT_EQ(miner->cooling, (CoolingDto{.fans = std::vector<FanDto>{{5280, true}, {5130, true}}}));
    EXPECT_EQ(miner->chipTemp, (TempRangeDto{.max = 71, .min = 69}));
    ASSERT_TRUE(miner->uptime);
    EXPECT_GE(*miner->uptime, 93784s);
    ASSERT_TRUE(miner->pools);
    EXPECT_EQ(miner->pools->at(1), (MinerPool{"stratum+tcp://two.example:3333", "acc.two", "p&2"}));
    EXPECT_EQ(miner->pools->at(2), MinerPool{});

    // The form token stays in the record, never in its export.
    const Json exported = miner->toJson(ExportSecrets::redacted);
    EXPECT_EQ(exported["cache"]["pools"]["token"], "***");
    EXPECT_EQ(exported["cache"]["pools"]["coinType"], "BTC");
}

TEST_F(MicroBtRepositoryTest, ALockedDeviceIsReadThroughTheCgminerApi)
{
    const auto miner = device(2);
    EXPECT_EQ(refresh(miner), "");
    EXPECT_FALSE(miner->unlocked);
    EXPECT_FALSE(miner->flags.isOffline());
    EXPECT_THAT(miner->model.value_or(QString()).toStdString(), testing::EndsWith("#Stock"));
    EXPECT_TRUE(miner->hashrate); // from the summary of the cgminer API
    EXPECT_FALSE(miner->cache);   // no LuCI page was read
    // Of its commands only the unlock is offered.
    EXPECT_EQ(miner->supportedTasks(), (std::unordered_set<std::type_index>{typeid(UnlockTask)}));
}

// Only the LuCI client takes the device's self-signed certificate; the cgminer API is plain TCP.
TEST_F(MicroBtRepositoryTest, TheLuciClientSpeaksHttpsAndAcceptsTheDevicesCertificate)
{
    const auto miner = device(1);
    const HttpClient luci = microBtRepository().createClient(*miner);
    EXPECT_EQ(luci.baseUrl(), QStringLiteral("https://%1/cgi-bin/luci").arg(address(1)));
    EXPECT_TRUE(luci.acceptsAnyCertificate());
    EXPECT_FALSE(stockCgMinerRepository().createClient(*miner).acceptsAnyCertificate());
}

TEST_F(MicroBtRepositoryTest, CommandsNeedThePoolsFormOfAFullRead)
{
    const auto miner = device(1);
    ASSERT_EQ(unlock(miner), "");
    EXPECT_THAT(run(std::make_shared<RebootTask>(MinersTask::Miners{miner})),
                testing::HasSubstr("error.repository.operation_cancelled"));
    EXPECT_EQ(run(std::make_shared<ChangePoolsTask>(MinersTask::Miners{miner},
                                                    std::vector<std::optional<PoolChange>>{std::nullopt})),
              "error.repository.change_pools_not_possible");
}

// A change of pool 1 only: pools 2 and 3 are written back as they are, passwords included; the
// device then wants its mining restarted.
TEST_F(MicroBtRepositoryTest, APoolChangeKeepsTheOtherSlots)
{
    for (const int number : {1, 3}) { // btminer, then cgminer pages
        const auto miner = readDevice(number);
        const auto change = std::make_shared<ChangePoolsTask>(
            MinersTask::Miners{miner}, std::vector<std::optional<PoolChange>>{
                                           PoolChange{.poolIndex = 0,
                                                      .url = QStringLiteral("stratum+tcp://new.example:443"),
                                                      .worker = QStringLiteral("acc.{ip4}"),
                                                      .pass = QStringLiteral("x")}});
        ASSERT_EQ(run(change), "") << number;
        const auto result = std::any_cast<MinerRestartResult>(*change->results().find(0));
        EXPECT_EQ(result.second, (MinerRestartResponse{.rebootRequired = false, .restartRequired = true}));

        const auto later = readDevice(number);
        ASSERT_TRUE(later->pools);
        EXPECT_EQ(later->pools->at(0),
                  (MinerPool{"stratum+tcp://new.example:443", QStringLiteral("acc.%1").arg(number), "x"}));
        EXPECT_EQ(later->pools->at(1), (MinerPool{"stratum+tcp://two.example:3333", "acc.two", "p&2"}));
        EXPECT_EQ(later->pools->at(2), MinerPool{});
        EXPECT_EQ(*miner->pools, *later->pools);
    }
}

TEST_F(MicroBtRepositoryTest, RebootAndRestartStartTheMinerAgain)
{
    using Command = std::function<std::shared_ptr<MinersTask>(MinersTask::Miners)>;
    const std::pair<int, Command> cases[] = {
        {1, [](MinersTask::Miners miners) { return std::make_shared<RebootTask>(std::move(miners)); }},
        {3, [](MinersTask::Miners miners) { return std::make_shared<RebootTask>(std::move(miners)); }},
        {2, [](MinersTask::Miners miners) { return std::make_shared<RestartTask>(std::move(miners)); }},
        {4, [](MinersTask::Miners miners) { return std::make_shared<RestartTask>(std::move(miners)); }},
    };
    for (const auto &[number, command] : cases) {
        const auto miner = readDevice(number);
        ASSERT_GE(*miner->uptime, 3600s);
        ASSERT_EQ(run(command({miner})), "") << number;
        EXPECT_EQ(update(miner), "");
        EXPECT_LT(*miner->uptime, 60s) << number;
    }
}

TEST_F(MicroBtRepositoryTest, ARefusedSessionReadsNoValuesAndFailsCommands)
{
    const auto miner = readDevice(1);
    // A session the device does not know, as after its own restart.
    miner->apiSession = std::make_shared<const MicroBtApiSession>(
        MicroBtApiSession::parseFromHeaders(HttpHeaders{{"Set-Cookie", "sysauth=0000"}}));
    EXPECT_EQ(update(miner), "");
    EXPECT_TRUE(miner->flags.isOffline());
    EXPECT_THAT(run(std::make_shared<RebootTask>(MinersTask::Miners{miner})), testing::HasSubstr("403"));
}

} // namespace
