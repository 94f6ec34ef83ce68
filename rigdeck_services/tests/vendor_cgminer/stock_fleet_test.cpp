// Antminer and WhatsMiner devices of the device emulator that are not unlocked (each with a
// password the default unlock settings do not know), read through the stock cgminer repository
// over real sockets, in their firmware's dialects.

#include "discovery_scope.h"
#include "emulator_process.h"
#include "models/miner/miner.h"
#include "models/tasks/implementations/refresh_statistics_task.h"
#include "qt_printers.h"
#include "services/miner_factory/miner_factory.h"
#include "services/miners_service/miners_service.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::await;

namespace {

class StockFleet : public testing::Test {
protected:
    testing_support::DiscoveryScope scope;
    testing_support::EmulatorProcess emulator;
};

TEST_F(StockFleet, LockedDevicesAreReadInTheirFirmwaresDialect)
{
    ASSERT_TRUE(emulator.startFleet(R"({"devices": [
        {"family": "bitmain", "first": "127.84.1.1", "password": "changed",
         "pools": [{"url": "stratum+tcp://a.example.com:3333", "user": "farm.a", "pass": "x"}]},
        {"family": "microBt", "first": "127.84.1.2", "password": "not-the-default",
         "pools": [{"url": "stratum+tcp://w1.example.com:3333", "user": "farm.w", "pass": "x"},
                   {"url": "stratum+tcp://w2.example.com:3333", "user": "farm.w2", "pass": "x"}]},
        {"family": "bitmain", "first": "127.84.1.3", "misbehaviour": "no-answer"}]})"))
        << emulator.errorOutput().toStdString();
    MinersService service(testing_support::group("127.84.1.1", "127.84.1.3"));
    await(service.discoverMiners({.runAutoUpdate = false}));
    auto devices = service.miners().records();
    ASSERT_EQ(devices.size(), 2u); // the silent one is no miner
    std::ranges::sort(devices, [](const auto &a, const auto &b) { return a->ip().compareTo(b->ip()) < 0; });

    // Glued entries, a stray comma and a rate as text; device details in the plain-text form.
    const Miner &antminer = *devices.at(0);
    EXPECT_EQ(antminer.type(), FirmwareVendorEnum::bitmain);
    EXPECT_FALSE(antminer.unlocked);
    EXPECT_EQ(antminer.model, "Antminer S19j Pro#Stock");
    EXPECT_EQ(antminer.firmware, (FirmwareDto{.version = "BM 1.0.0", .installType = "nand"}));
    ASSERT_TRUE(antminer.hashrate);
    EXPECT_NEAR(antminer.hashrate->valueInTerra(), 104, 6);
    EXPECT_FALSE(antminer.instantHashrate);
    EXPECT_EQ(antminer.power, 1080 + 1095 + 1077);
    EXPECT_EQ(antminer.chipTemp, (TempRangeDto{.max = 74, .min = 71}));
    EXPECT_EQ(antminer.boardTemp, (TempRangeDto{.max = 64, .min = 62}));
    EXPECT_EQ(antminer.cooling, CoolingDto::fromRpmList(std::vector{5880, 5880, 5040, 5040}));
    EXPECT_EQ(antminer.pools, (std::vector<MinerPool>{{"stratum+tcp://a.example.com:3333", "farm.a", ""}}));

    // Rates in MH/s, chip temperatures, power and build from the summary, a stray comma in the
    // pools and an escape no JSON allows in the summary.
    const Miner &whatsminer = *devices.at(1);
    EXPECT_EQ(whatsminer.type(), FirmwareVendorEnum::microBt);
    EXPECT_EQ(whatsminer.model, "SM M30S+#Stock");
    EXPECT_EQ(whatsminer.firmware, (FirmwareDto{.version = "20220527.22.REL", .installType = "nand"}));
    EXPECT_EQ(whatsminer.power, 3380);
    ASSERT_TRUE(whatsminer.hashrate && whatsminer.instantHashrate);
    EXPECT_NEAR(whatsminer.hashrate->valueInTerra(), 100, 6);
    EXPECT_EQ(whatsminer.hashrateUnits, HrMeasureEnum::mHs);
    EXPECT_EQ(whatsminer.chipTemp, (TempRangeDto{.max = 87, .min = 65}));
    EXPECT_TRUE(whatsminer.uptime);
    ASSERT_TRUE(whatsminer.pools);
    EXPECT_EQ(whatsminer.pools->size(), 2u);
}

TEST_F(StockFleet, ADeviceThatNeverAnswersIsOfflineAfterTheReceiveTimeOut)
{
    ASSERT_TRUE(emulator.start({"--device", "bitmain:first=127.84.2.1:misbehaviour=no-answer"}))
        << emulator.errorOutput().toStdString();
    const auto silent =
        MinerFactory(scope.settingsService)
            .make(testing_support::group("127.84.2.1", "127.84.2.1"),
                  DeviceIpAddress::fromAddress(QStringLiteral("127.84.2.1")), 0, FirmwareVendorEnum::bitmain);
    const auto refresh = std::make_shared<RefreshStatisticsTask>(MinersTask::Miners{silent});
    await(refresh->start());
    EXPECT_TRUE(refresh->errors().empty());
    EXPECT_TRUE(silent->flags.isOffline());
    EXPECT_EQ(silent->model, "Unknown#Stock");
    silent->dispose();
}

} // namespace
