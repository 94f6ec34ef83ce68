// Auradine devices of the emulator (login admin / flint) through the repository and the worker
// pool over real sockets: read through the cgminer API while locked, over HTTP with the
// session's token and cookie once logged in.

#include "device_api/device_apis/auradine/auradine_api_session.h"
#include "models/tasks/implementations/change_pools_task.h"
#include "models/tasks/implementations/reboot_task.h"
#include "models/tasks/implementations/restart_task.h"
#include "models/tasks/types/miner_restart_result.h"
#include "qt_printers.h"
#include "vendor_fleet_test.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Starts two emulated devices for each test. They share one pool list, whose URLs, users and
// passwords the tests below compare with what the repository read.
class AuradineRepositoryTest : public testing_support::VendorFleetTest {
protected:
    AuradineRepositoryTest()
        : VendorFleetTest(FirmwareVendorEnum::auradine, 103,
                          {QStringLiteral("admin"), QStringLiteral("flint")})
    { }

    void SetUp() override
    {
        // The base class sets up first; the fleet is started on top of it.
        VendorFleetTest::SetUp();
        startFleet(
            {{{"family", "auradine"},
              {"first", address(1)},
              {"count", 2},
              {"pools",
               Json::parse(R"([{"url": "stratum+tcp://one.example:3333", "user": "acc.one", "pass": "p1"},
                                               {"url": "stratum+tcp://two.example:3333", "user": "acc.two", "pass": "p2"}])")}}});
    }
};

// Walks one device from locked to unlocked. Both ways of reading must give the same model, while
// the details further down are checked only after the login.
TEST_F(AuradineRepositoryTest, ALockedDeviceIsReadThroughTheCgminerApiThenOverHttp)
{
    const auto miner = device(1);
    EXPECT_EQ(refresh(miner), "");
    EXPECT_FALSE(miner->unlocked);
    EXPECT_FALSE(miner->flags.isOffline());
    EXPECT_EQ(miner->model, "Auradine AT2880#Stock");
    // While locked, the device offers the unlock and nothing else. The offer changes with the
    // session, so a caller should ask again after a login.
    EXPECT_EQ(miner->supportedTasks(), (std::unordered_set<std::type_index>{typeid(UnlockTask)}));
    // A command that reaches the locked device all the same has no handler there.
    EXPECT_EQ(run(std::make_shared<RebootTask>(MinersTask::Miners{miner})), "error.unsupported");

    // A wrong password fails the task and leaves the device locked, and the right one still works
    // afterwards.
    EXPECT_EQ(unlock(miner, QStringLiteral("wrong")), "error.repository.device_not_unlocked");
    EXPECT_FALSE(miner->unlocked);
    EXPECT_EQ(unlock(miner), "");
    EXPECT_TRUE(miner->unlocked);
    // The cast shows that the login stored the vendor's own session type, the one that holds a
    // token and a cookie.
    ASSERT_NE(dynamic_cast<const AuradineApiSession *>(miner->apiSession.get()), nullptr);

    // The HTTP reads answer only with the session's token and cookie.
    EXPECT_EQ(refresh(miner), "");
    EXPECT_FALSE(miner->flags.isOffline());
    EXPECT_EQ(miner->model, "Auradine AT2880#Stock");
    EXPECT_EQ(miner->firmware, (FirmwareDto{.version = "2024.04.0", .installType = "nand"}));
    // Asserted rather than expected, because the next line dereferences it; the hashrates below
    // are treated the same way.
    ASSERT_TRUE(miner->mac);
    EXPECT_TRUE(miner->mac->startsWith(QStringLiteral("02:00:7F:")) && *miner->mac == miner->mac->toUpper());
    EXPECT_TRUE(miner->serial);
    ASSERT_TRUE(miner->hashrate && miner->instantHashrate);
    // The tolerance accepts 244 to 276 TH/s, since the emulated rate is not a fixed number.
    EXPECT_NEAR(miner->hashrate->valueInTerra(), 260, 16);
    EXPECT_EQ(miner->power, 5460);
    EXPECT_EQ(miner->cooling->fans->size(), 4u);
    EXPECT_EQ(miner->chipTemp->plates.size(), 3u);
    EXPECT_EQ(miner->boardTemp->plates.size(), 3u);
    EXPECT_EQ(miner->pools->at(1), (MinerPool{"stratum+tcp://two.example:3333", "acc.two", "p2"}));
}

TEST_F(AuradineRepositoryTest, APoolChangeSendsTheKeptSlotsAgain)
{
    const auto miner = device(1);
    ASSERT_EQ(unlock(miner), "");
    // The change below names only part of one slot. This read fills in the miner's pools, which
    // hold the values to be kept.
    ASSERT_EQ(refresh(miner), "");
    // Only slot 0 is given, and without a password. The password "p1" and the whole second slot
    // must survive. The worker's {ip4} is filled in for each device and becomes 1 here, giving
    // "w.1".
    const auto change = std::make_shared<ChangePoolsTask>(
        MinersTask::Miners{miner}, std::vector<std::optional<PoolChange>>{
                                       PoolChange{.poolIndex = 0,
                                                  .url = QStringLiteral("stratum+tcp://new.example:443"),
                                                  .worker = QStringLiteral("w.{ip4}")}});
    ASSERT_EQ(run(change), "");
    // The any_cast throws if the task stored a result of another type. Index 0 stands for the only
    // miner of the task.
    const auto result = std::any_cast<MinerRestartResult>(*change->results().find(0));
    EXPECT_EQ(result.second, (MinerRestartResponse{.rebootRequired = false, .restartRequired = true}));

    // The device is fetched, unlocked and read again, so the comparison rests on what it reports
    // now and not on what the task sent.
    const auto later = device(1);
    ASSERT_EQ(unlock(later), "");
    ASSERT_EQ(refresh(later), "");
    EXPECT_EQ(*later->pools, (std::vector<MinerPool>{{"stratum+tcp://new.example:443", "w.1", "p1"},
                                                     {"stratum+tcp://two.example:3333", "acc.two", "p2"}}));
}

TEST_F(AuradineRepositoryTest, ARestartKeepsTheSessionAndARebootEndsIt)
{
    const auto miner = device(2);
    ASSERT_EQ(unlock(miner), "");
    ASSERT_EQ(refresh(miner), "");
    // The uptime must start at an hour or more; otherwise a value under 60 seconds later would not
    // prove a restart.
    ASSERT_GE(*miner->uptime, 3600s);
    EXPECT_EQ(run(std::make_shared<RestartTask>(MinersTask::Miners{miner})), "");
    // No new login comes before this update: the session from before the restart still reads the
    // device.
    EXPECT_EQ(update(miner), "");
    EXPECT_FALSE(miner->flags.isOffline());
    EXPECT_LT(*miner->uptime, 60s);

    EXPECT_EQ(run(std::make_shared<RebootTask>(MinersTask::Miners{miner})), "");
    // The old session no longer reads anything: every read fails, the device counts as offline.
    EXPECT_EQ(update(miner), "");
    // The failed reads do not fail the update, which returns an empty error; the offline flag is
    // where they show.
    EXPECT_TRUE(miner->flags.isOffline());
    // A command, unlike a read, reports the ended session as its error.
    EXPECT_THAT(run(std::make_shared<RestartTask>(MinersTask::Miners{miner})),
                testing::HasSubstr("Unauthorized"));
}

} // namespace
