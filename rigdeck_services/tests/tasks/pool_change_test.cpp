/*
 * Tests how a pool change is filled in from a device's current pools and how it is read from and
 * written to JSON. No task runs here; the fake miner only supplies an address and pools.
 */
#include "fake_miner.h"
#include "models/tasks/types/pool_change.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<FakeMiner> minerWithPools(std::vector<MinerPool> pools)
{
    auto miner = std::make_shared<FakeMiner>(QStringLiteral("10.0.0.5"), std::make_shared<FleetLog>());
    miner->pools = std::move(pools);
    return miner;
}

const MinerPool poolA{QStringLiteral("stratum+tcp://a.example:3333"), QStringLiteral("acc.rig5"),
                      QStringLiteral("x")};
const MinerPool poolB{QStringLiteral("stratum+tcp://b.example:4444"), QStringLiteral("acc.old"),
                      QStringLiteral("y")};

} // namespace

TEST(PoolChangeTest, missingValuesComeFromTheDevicePoolElseEmpty)
{
    const auto miner = minerWithPools({poolA, poolB});
    const auto worker =
        PoolChange{.poolIndex = 1, .worker = QStringLiteral(" {account}.{ip4} ")}.toBaseMinerPool(*miner, 0);
    EXPECT_EQ(worker, (MinerPool{poolB.url, QStringLiteral("acc.5"), poolB.password}));

    // The device has pools 0 and 1 only, so index 2 has nothing to fall back on.
    EXPECT_EQ(PoolChange{.poolIndex = 2}.toBaseMinerPool(*miner, 0), (MinerPool{}));

    // {pool-host} keeps the scheme but drops port 3333, and {nn} turns index 3 into "04": counted
    // from one, in two digits.
    const auto all = PoolChange{.poolIndex = 0,
                                .url = QStringLiteral("{pool-host}:25"),
                                .worker = QStringLiteral("w{nn}"),
                                .pass = QStringLiteral(" p ")}
                         .toBaseMinerPool(*miner, 3);
    EXPECT_EQ(all, (MinerPool{QStringLiteral("stratum+tcp://a.example:25"), QStringLiteral("w04"),
                              QStringLiteral("p")}));
}

TEST(PoolChangeTest, jsonKeepsAbsentValuesAsNull)
{
    // The index 1.9 is cut to 1; a null worker and a missing password both read as absent.
    const auto change =
        PoolChange::fromJson(Json::parse(R"({"poolIndex": 1.9, "url": "u", "worker": null})"));
    EXPECT_EQ(change, (PoolChange{.poolIndex = 1, .url = QStringLiteral("u")}));
    EXPECT_EQ(change.toJson().dump(), R"({"poolIndex":1,"url":"u","worker":null,"pass":null})");
}
