// A device read through the cgminer API alone: the receivers' commands answered from reply
// files, their result written into a miner record by the appliers.

#include "models/miner/miner_fields.h"
#include "qt_printers.h"
#include "reply_files.h"
#include "repository/repositories/cgminer/cgminer_appliers.h"
#include "repository/repositories/cgminer/cgminer_receivers.h"
#include "test_event_loop.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::ReplyFiles;

namespace {

// Runs the discovery receiver against the given reply files and waits for its result. A command
// without an entry in the map gives no data, so an empty map stands for a device that does not
// answer.
CgMinerUpdateStatisticsResult refreshRead(const ReplyFiles &replies)
{
    return await(cgminer_receivers::discoverReceiver(
        testing_support::requestThrough(testing_support::replyingFrom(replies))));
}

// A new Bitmain record without any readings, so what a test finds in it afterwards was put there
// by the test or the applier.
MinerFields record()
{
    return MinerFields(FirmwareVendorEnum::bitmain, DeviceIpAddress::fromAddress(QStringLiteral("10.0.0.1")),
                       0);
}

// Three commands succeed and "devdetails" is answered with an error, so a refresh with one refused
// command still has to fill the record.
const ReplyFiles s19Pro{{"stats", "antminer-s19pro-stats.json"},
                        {"summary", "antminer-s19pro-summary.json"},
                        {"pools", "antminer-s19pro-pools.json"},
                        {"devdetails", "invalid-command.json"}};

// Follows one read through both halves: the receiver collects what each command gave, then the
// applier writes it into the record.
TEST(CgminerRepository, ARefreshWritesEverythingTheCommandsGave)
{
    const CgMinerUpdateStatisticsResult result = refreshRead(s19Pro);
    EXPECT_TRUE(result.stats && result.summary && result.pools);
    EXPECT_FALSE(result.devDetails); // its error status gives nothing

    MinerFields miner = record();
    cgminer_appliers::discoverStatsApplier(result, miner, QStringLiteral("Stock"));
    EXPECT_FALSE(miner.flags.isOffline());
    // The text after "#" is the label passed to the applier; the part before it comes from the
    // replies.
    EXPECT_EQ(miner.model, "Antminer S19 Pro#Stock");
    EXPECT_EQ(miner.uptime, 50474s);
    // Statistics win over the summary here: the summary file of the same device reports an average
    // of 111834.85, not 111834.63.
    EXPECT_EQ(miner.hashrate, Hashrate(111834.63, HrMeasureEnum::gHs).toNormalized());
    EXPECT_EQ(miner.instantHashrate, Hashrate(110566.89, HrMeasureEnum::gHs).toNormalized());
    EXPECT_EQ(miner.hashrateUnits, HrMeasureEnum::gHs);
    EXPECT_EQ(miner.firmware, (FirmwareDto{.version = "BM 1.0.0", .installType = "nand"}));
    EXPECT_EQ(miner.power, std::nullopt); // no chain consumption in its statistics: unknown, not 0 W
    EXPECT_EQ(miner.chipTemp, (TempRangeDto{.max = 78, .min = 69}));
    EXPECT_EQ(miner.boardTemp, (TempRangeDto{.max = 73, .min = 64}));
    // The four speeds are the fan list of the statistics, turned into a cooling record by the same
    // conversion the expectation uses.
    EXPECT_EQ(miner.cooling, CoolingDto::fromRpmList(std::vector{6000, 5880, 5040, 5040}));
    ASSERT_TRUE(miner.pools);
    EXPECT_EQ(miner.pools->size(), 3u);
    EXPECT_EQ(miner.pools->front(),
              (MinerPool{.url = "stratum+tcp://btc.global.luxor.tech:700", .worker = "satokierepair.H04YK"}));
}

// Applies two reads to the same record, one after the other, so the second half also shows which
// values a later summary replaces.
TEST(CgminerRepository, TheSummaryStandsInForStatisticsThatCannotBeRead)
{
    MinerFields miner = record();
    // Set beforehand because the first read brings no rate. If the applier wrote absent values,
    // this 5 TH/s would be lost.
    miner.instantHashrate = Hashrate{5, HrMeasureEnum::tHs};
    cgminer_appliers::discoverStatsApplier(
        refreshRead({{"stats", "stats-elapsed-as-text.json"}, {"summary", "summary-without-rates.json"}}),
        miner, QStringLiteral("Stock"));
    // The statistics themselves are unreadable, yet the status entry of that reply still names the
    // miner program, which serves as both model and firmware version.
    EXPECT_EQ(miner.model, "cgminer 4.9.2#Stock"); // the status entry's description
    EXPECT_EQ(miner.uptime, 5400s);
    // The summary's wattage is 3380.5; the record holds whole watts, and the fraction is dropped.
    EXPECT_EQ(miner.power, 3380);
    EXPECT_EQ(miner.instantHashrate, (Hashrate{5, HrMeasureEnum::tHs})); // kept: no rate at all
    EXPECT_FALSE(miner.hashrateUnits);
    EXPECT_EQ(miner.firmware, (FirmwareDto{.version = "cgminer 4.9.2", .installType = "nand"}));

    cgminer_appliers::discoverStatsApplier(refreshRead({{"summary", "summary-whatsminer.json"}}), miner,
                                           QStringLiteral("Stock"));
    // The unit was unset after the first read and now comes from the summary's own rate family,
    // MH/s.
    EXPECT_EQ(miner.hashrateUnits, HrMeasureEnum::mHs);
    EXPECT_EQ(miner.chipTemp, (TempRangeDto{.max = 87, .min = 65}));
    // The build named in this summary replaces the "cgminer 4.9.2" left by the first read.
    EXPECT_EQ(miner.firmware, (FirmwareDto{.version = "20240101.22.REL", .installType = "nand"}));
}

// A WhatsMiner whose web interface refuses is read through its API, which refuses "stats" and
// "devdetails" on newer builds: its summary's power and build stand in, it stays a WhatsMiner,
// and a pool's "Best Share" sent as text loses none of its pools.
TEST(CgminerRepository, AWhatsMinerRefusingItsStatisticsIsReadFromItsSummary)
{
    // Built directly because record() fixes the vendor to Bitmain, while this case needs a MicroBT
    // device.
    MinerFields miner(FirmwareVendorEnum::microBt, DeviceIpAddress::fromAddress(QStringLiteral("10.0.0.1")),
                      0);
    cgminer_appliers::discoverStatsApplier(refreshRead({{"stats", "invalid-command.json"},
                                                        {"devdetails", "invalid-command.json"},
                                                        {"summary", "summary-whatsminer.json"},
                                                        {"pools", "pools-best-share-text.json"}}),
                                           miner, QStringLiteral("Stock"));
    EXPECT_FALSE(miner.flags.isOffline());
    EXPECT_EQ(miner.model, "WhatsMiner#Stock");
    EXPECT_EQ(miner.firmware, (FirmwareDto{.version = "20240101.22.REL", .installType = "nand"}));
    // With the statistics refused, the summary is the only reply here that carries a power value.
    EXPECT_EQ(miner.power, 3491);
    EXPECT_EQ(miner.hashrate, Hashrate(68710597.19, HrMeasureEnum::mHs).toNormalized());
    ASSERT_TRUE(miner.pools);
    EXPECT_EQ(miner.pools->size(), 2u);
}

// The cases take the sources away step by step: the statistics type, then the board details, then
// the status description, and "Unknown" when none of them is there. The details give name and
// model of the first board, so "SM" and "M30S+_VE40" become "SM M30S+_VE40".
TEST(CgminerRepository, TheModelComesFromTheFirstReplyThatNamesIt)
{
    const struct {
        const char *name;
        ReplyFiles replies;
        // Passed on to modelText. The two Auradine cases have the same replies and differ only in
        // this flag: a refresh puts "Auradine" in place of the board name "SM", an update keeps
        // "SM".
        bool refresh;
        const char *model;
    } cases[] = {
        {"statistics type", s19Pro, true, "Antminer S19 Pro#Braiins"},
        {"device details",
         {{"devdetails", "whatsminer-m30s-devdetails.json"}},
         true,
         "SM M30S+_VE40#Braiins"},
        {"Auradine statistics in a refresh",
         {{"stats", "stats-auradine.json"}, {"devdetails", "whatsminer-m30s-devdetails.json"}},
         true,
         "Auradine M30S+_VE40#Braiins"},
        {"Auradine statistics in an update",
         {{"stats", "stats-auradine.json"}, {"devdetails", "whatsminer-m30s-devdetails.json"}},
         false,
         "SM M30S+_VE40#Braiins"},
        {"status description", {{"stats", "stats-whatsminer.json"}}, true, "cgminer 4.9.2#Braiins"},
        {"no statistics", {{"summary", "auradine-summary.json"}}, true, "Unknown#Braiins"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Calls modelText alone, without a record, so no earlier model can influence the result.
        // The label differs from the other tests' "Stock" to show that the suffix follows the
        // argument.
        EXPECT_EQ(cgminer_appliers::modelText(refreshRead(c.replies), QStringLiteral("Braiins"), c.refresh),
                  c.model);
    }
}

// Covers both starting points: a record that already holds readings, and one that never had any.
TEST(CgminerRepository, ADeviceThatAnswersNothingIsOfflineAndKeepsWhatItHad)
{
    MinerFields miner = record();
    cgminer_appliers::discoverStatsApplier(refreshRead(s19Pro), miner, QStringLiteral("Stock"));
    // The copy is taken after the successful read and before the failed one, so it holds exactly
    // the values that must survive.
    const MinerFields before = miner.copy();

    // Nothing was read, so the applier may change the offline flag but must not clear the last
    // known model, rate, pools or firmware.
    cgminer_appliers::updateStatsApplier(refreshRead({}), miner, QStringLiteral("Stock"));
    EXPECT_TRUE(miner.flags.isOffline());
    EXPECT_EQ(miner.model, before.model);
    EXPECT_EQ(miner.hashrate, before.hashrate);
    EXPECT_EQ(miner.pools, before.pools);
    EXPECT_EQ(miner.firmware, before.firmware);

    MinerFields unknown = record();
    cgminer_appliers::discoverStatsApplier(refreshRead({}), unknown, QStringLiteral("Stock"));
    // With no earlier model to keep, the record gets the placeholder "Unknown", still followed by
    // the label.
    EXPECT_EQ(unknown.model, "Unknown#Stock");
    EXPECT_TRUE(unknown.flags.isOffline());
}

} // namespace
