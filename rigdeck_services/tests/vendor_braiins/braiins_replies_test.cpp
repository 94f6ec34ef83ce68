// Braiins OS devices read through the cgminer API: the receivers' commands answered from reply
// files, their results written by the appliers.

#include "models/miner/miner_fields.h"
#include "qt_printers.h"
#include "reply_files.h"
#include "repository/repositories/braiins/braiins_appliers.h"
#include "repository/repositories/braiins/braiins_receivers.h"
#include "test_event_loop.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::ReplyFiles;

namespace {

BraiinsUpdateStatisticsResult refreshRead(const ReplyFiles &replies)
{
    return await(braiins_receivers::discoverReceiver(
        testing_support::requestThrough(testing_support::replyingFrom(replies))));
}

BraiinsUpdateStatisticsResult updateRead(const ReplyFiles &replies)
{
    return await(braiins_receivers::updateStatsReceiver(
        testing_support::requestThrough(testing_support::replyingFrom(replies))));
}

MinerFields record()
{
    return MinerFields(FirmwareVendorEnum::braiins, DeviceIpAddress::fromAddress(QStringLiteral("10.0.0.1")),
                       0);
}

TempRangeDto range(int min, int max)
{
    return {.max = max, .min = min};
}

const ReplyFiles everything{{"devdetails", "devdetails-s19.json"},
                            {"summary", "summary.json"},
                            {"temps", "temps.json"},
                            {"fans", "fans-two.json"},
                            {"stats", "stats.json"},
                            {"pools", "pools.json"},
                            {"config", "config.json"},
                            {"tunerstatus", "tunerstatus.json"}};

TEST(BraiinsRepository, ARefreshReadsModelTemperaturesFansPoolsAndPower)
{
    MinerFields miner = record();
    braiins_appliers::discoverApplier(refreshRead(everything), miner);
    EXPECT_FALSE(miner.flags.isOffline());
    EXPECT_EQ(miner.model, "S19#Braiins");
    EXPECT_EQ(miner.firmware, (FirmwareDto{.version = "BraiinsOS", .installType = "nand"}));
    EXPECT_EQ(miner.hashrate, Hashrate(95000.5, HrMeasureEnum::gHs).toNormalized());
    EXPECT_EQ(miner.uptime, 92s); // the summary's before the statistics'
    // Exactly the fans of "fans", whatever the statistics list.
    EXPECT_EQ(miner.cooling, CoolingDto::fromRpmList(std::vector{3000, 3100}));
    EXPECT_EQ(miner.chipTemp, range(71, 71));
    EXPECT_EQ(miner.boardTemp, range(55, 57));
    EXPECT_EQ(miner.pools,
              (std::vector<MinerPool>{{"stratum+tcp://stratum.example.com:3333", "farm.s19", ""}}));
    EXPECT_EQ(miner.power, 3250); // the refresh asks the tuner too
    EXPECT_FALSE(miner.instantHashrate);

    braiins_appliers::updateStatsApplier(updateRead({{"tunerstatus", "tunerstatus-chains-only.json"}}),
                                         miner);
    EXPECT_EQ(miner.power, 1100);
}

TEST(BraiinsRepository, WhatACommandDidNotGiveKeepsItsValue)
{
    MinerFields miner = record();
    braiins_appliers::discoverApplier(refreshRead({{"summary", "summary.json"}}), miner);
    EXPECT_EQ(miner.model, "Braiins#Braiins"); // no device details

    braiins_appliers::discoverApplier(refreshRead(everything), miner);
    // "temps" fails now: the earlier ranges stay, though the statistics carry others.
    braiins_appliers::updateStatsApplier(updateRead({{"stats", "stats.json"}}), miner);
    EXPECT_EQ(miner.chipTemp, range(71, 71));
    EXPECT_EQ(miner.boardTemp, range(55, 57));
    // An update asks for no pools.
    EXPECT_TRUE(miner.pools);

    braiins_appliers::updateStatsApplier(updateRead({}), miner);
    EXPECT_TRUE(miner.flags.isOffline());
    EXPECT_EQ(miner.model, "S19#Braiins");
}

TEST(BraiinsRepository, ChipSensorsThatTheFirmwareLacksAreNoTemperature)
{
    // Chip values of 0.0 mean no sensor: the chip range comes from the statistics.
    MinerFields miner = record();
    braiins_appliers::updateStatsApplier(
        updateRead({{"temps", "temps-without-chip-sensors.json"}, {"stats", "stats.json"}}), miner);
    EXPECT_EQ(miner.chipTemp, range(80, 82));
    EXPECT_EQ(miner.boardTemp, range(46, 53));
}

} // namespace
