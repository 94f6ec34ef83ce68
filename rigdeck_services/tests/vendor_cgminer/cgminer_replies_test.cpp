// The replies of the four cgminer commands read into their records: every statistics dialect,
// summaries in both rate families, pools and device details. Replies come from the files in
// replies/ through a scripted transport, so the whole reading path runs: decoding, repair,
// the record and the status check.

#include "device_api/device_apis/cgminer/cgminer_api.h"
#include "fixture_files.h"
#include "qt_printers.h"
#include "scripted_transport.h"
#include "test_event_loop.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::fixtureBytes;
using testing_support::ScriptedTransport;

namespace {

Hashrate rate(double value, HrMeasureEnum unit)
{
    return Hashrate{value, unit}.toNormalized();
}

TempRangeDto range(int min, int max)
{
    return {.max = max, .min = min};
}

// A request whose command `command` is answered with the reply file `file`.
DeviceApiRequestContext answering(const QString &command, const QString &file)
{
    const auto transport = ScriptedTransport::create({{command, {.body = fixtureBytes("replies/" + file)}}});
    return {.client = transport->client(), .host = DeviceIpAddress::fromAddress(QStringLiteral("10.0.0.1"))};
}

const CgMinerApi api;

struct StatsCase {
    const char *file;
    CgminerCommonStatsDto stats;
};

const StatsCase statsCases[] = {
    // Stock firmware with per-board sensor texts: it names its miner program, so it is not
    // taken for the maker's firmware. Without "chain_consumption" keys the power stays absent:
    // a running machine read as 0 W would spoil the farm's totals.
    {"antminer-s19pro-stats.json",
     {.type = "Antminer S19 Pro",
      .firmware = "BM 1.0.0",
      .elapsed = 50474s,
      .hashrateAvg = rate(111834.63, HrMeasureEnum::gHs),
      .hashrateInst = rate(110566.89, HrMeasureEnum::gHs),
      .hashrateUnits = HrMeasureEnum::gHs,
      .chipTemp = range(69, 78),
      .pcbTemp = range(64, 73),
      .fans = std::vector{6000, 5880, 5040, 5040},
      .detectedType = FirmwareVendorEnum::bitmain}},
    {"antminer-s21xp-hydro-stats.json",
     {.type = "Antminer S21 XP Hyd.",
      .firmware = "BM 1.0.0",
      .elapsed = 602534s,
      .hashrateAvg = rate(487129.33, HrMeasureEnum::gHs),
      .hashrateInst = rate(483979.25, HrMeasureEnum::gHs),
      .hashrateUnits = HrMeasureEnum::gHs,
      .chipTemp = range(63, 63),
      .pcbTemp = range(51, 52),
      .fans = std::vector{0, 0, 0, 0},
      .detectedType = FirmwareVendorEnum::bitmain}},
    {"antminer-s23-hydro-stats.json",
     {.type = "Antminer S23 Hyd.",
      .firmware = "BM 1.0.0",
      .elapsed = 167431s,
      .hashrateAvg = rate(576153.83, HrMeasureEnum::gHs),
      .hashrateInst = rate(572845.56, HrMeasureEnum::gHs),
      .hashrateUnits = HrMeasureEnum::gHs,
      .chipTemp = range(55, 56),
      .pcbTemp = range(52, 52),
      .fans = std::vector{0, 0, 0, 0},
      .detectedType = FirmwareVendorEnum::bitmain}},
    // The unit from the chain rate's text, the version out of the type, a rate sent as text
    // left out, the consumption of the chains summed and truncated.
    {"stats-stock-cgminer.json",
     {.type = "Antminer S19",
      .firmware = "4.9.2",
      .elapsed = 100s,
      .hashrateAvg = rate(95000.5, HrMeasureEnum::tHs),
      .hashrateUnits = HrMeasureEnum::tHs,
      .totalConsumption = 2200,
      .chipTemp = range(70, 75),
      .pcbTemp = range(60, 62),
      .fans = std::vector{5000, 5100},
      .detectedType = FirmwareVendorEnum::bitmain}},
    // Glued entries repaired; the Z series counts thousands of solutions, the L3 series mega
    // hashes (four chains of about 125 MH/s report "GHS av" 498.75).
    {"stats-glued-z-series.json",
     {.type = "Antminer Z15",
      .firmware = "CG 4.9.0",
      .elapsed = 68493s,
      .hashrateAvg = rate(139.59, HrMeasureEnum::kSols),
      .hashrateUnits = HrMeasureEnum::kSols,
      .chipTemp = range(83, 90),
      .pcbTemp = range(63, 63),
      .fans = std::vector{5640, 5760, 0},
      .detectedType = FirmwareVendorEnum::bitmain}},
    {"stats-l3-series.json",
     {.type = "Antminer L3+",
      .firmware = "Fri Aug 25 17:28:57 CST 2017",
      .elapsed = 3600s,
      .hashrateAvg = rate(498.75, HrMeasureEnum::mHs),
      .hashrateUnits = HrMeasureEnum::mHs,
      .chipTemp = range(54, 57),
      .pcbTemp = range(45, 47),
      .fans = std::vector{3800, 3750},
      .detectedType = FirmwareVendorEnum::bitmain}},
    {"stats-pelmora.json",
     {.type = "Antminer S21",
      .firmware = "Mon Jan 6 10:00:00 UTC 2025",
      .elapsed = 3600s,
      .hashrateAvg = rate(200000, HrMeasureEnum::gHs),
      .hashrateInst = rate(201000.5, HrMeasureEnum::gHs),
      .hashrateUnits = HrMeasureEnum::gHs,
      .totalConsumption = 3500,
      .chipTemp = range(60, 70),
      .pcbTemp = range(40, 45),
      .fans = std::vector{4000, 4100},
      .detectedType = FirmwareVendorEnum::kelvo}},
    {"avalon-a15-stats.json",
     {.type = "Avalon AVA100",
      .firmware = "15-194-24102401",
      .elapsed = 975s,
      .hashrateAvg = rate(184007.00, HrMeasureEnum::gHs),
      .hashrateUnits = HrMeasureEnum::gHs,
      .chipTemp = range(77, 78),
      .fans = std::vector{4275, 4282},
      .detectedType = FirmwareVendorEnum::canaan}},
    // Chains numbered 6–8, as many S9 builds number them, 1–3 left at 0: every chain present read,
    // its consumption summed; the entries glued by "}{".
    {"stats-s9-chains-6-8.json",
     {.type = "Antminer S9",
      .firmware = "BM 2.0.0",
      .elapsed = 412833s,
      .hashrateAvg = rate(13946.08, HrMeasureEnum::gHs),
      .hashrateUnits = HrMeasureEnum::gHs,
      .totalConsumption = 1485,
      .chipTemp = range(77, 80),
      .pcbTemp = range(61, 63),
      .fans = std::vector{0, 0, 5880, 0, 0, 5760},
      .detectedType = FirmwareVendorEnum::bitmain}},
    // Sensors sent as texts, below zero at a cold site's start: readings, not absent sensors.
    {"stats-s9-cold-start.json",
     {.type = "Antminer S9",
      .firmware = "BM 2.0.0",
      .elapsed = 95s,
      .hashrateAvg = rate(9871.2, HrMeasureEnum::gHs),
      .hashrateUnits = HrMeasureEnum::gHs,
      .chipTemp = range(-1, 3),
      .pcbTemp = range(-5, -2),
      .detectedType = FirmwareVendorEnum::bitmain}},
    // A type ending in a line break the miner program writes unescaped; the X11 D3 counts MH/s.
    {"stats-d3-type-line-break.json",
     {.type = "Antminer D3",
      .firmware = "BM 1.0.0",
      .elapsed = 20144s,
      .hashrateAvg = rate(19287.35, HrMeasureEnum::mHs),
      .hashrateUnits = HrMeasureEnum::mHs,
      .chipTemp = range(71, 74),
      .pcbTemp = range(55, 57),
      .fans = std::vector{4320, 4440},
      .detectedType = FirmwareVendorEnum::bitmain}},
    // "GHS av" 1000 times its chains' rates: this Z11 build counts Sol/s.
    {"stats-z11-sols.json",
     {.type = "Antminer Z11",
      .firmware = "Thu Jun 13 10:54:07 CST 2019",
      .elapsed = 86012s,
      .hashrateAvg = rate(139590.43, HrMeasureEnum::sols),
      .hashrateUnits = HrMeasureEnum::sols,
      .chipTemp = range(83, 90),
      .pcbTemp = range(62, 63),
      .fans = std::vector{5640, 5760},
      .detectedType = FirmwareVendorEnum::bitmain}},
    // Modules from "MM ID1" (the 7, 8 and 9 series) with the older items: no measured rate, so no
    // rate rather than the nominal "GHSmm".
    {"stats-avalon-modules.json",
     {.type = "Avalon AV70",
      .firmware = "7411706-3162860",
      .elapsed = 5302s,
      .hashrateUnits = HrMeasureEnum::gHs,
      .chipTemp = range(79, 82),
      .fans = std::vector{4110, 4230},
      .detectedType = FirmwareVendorEnum::canaan}},
    {"stats-auradine.json", {.elapsed = 56696s, .detectedType = FirmwareVendorEnum::auradine}},
    // Per-board entries of WhatsMiner firmware are no Auradine statistics.
    {"stats-whatsminer.json", {}},
    // Dialects that cannot be read give the empty record.
    {"stats-avalon-without-average.json", {}},
    {"stats-elapsed-as-text.json", {}},
    {"stats-one-entry.json", {}},
};

TEST(CgminerReplies, EveryStatisticsDialectReadsIntoTheCommonRecord)
{
    for (const StatsCase &c : statsCases) {
        SCOPED_TRACE(c.file);
        const auto record = await(api.stats(answering("stats", c.file)));
        ASSERT_TRUE(record && record->stats);
        const CgminerCommonStatsDto &stats = *record->stats;
        EXPECT_EQ(stats.type, c.stats.type);
        EXPECT_EQ(stats.firmware, c.stats.firmware);
        EXPECT_EQ(stats.elapsed, c.stats.elapsed);
        EXPECT_EQ(stats.hashrateAvg, c.stats.hashrateAvg);
        EXPECT_EQ(stats.hashrateInst, c.stats.hashrateInst);
        EXPECT_EQ(stats.hashrateUnits, c.stats.hashrateUnits);
        EXPECT_EQ(stats.totalConsumption, c.stats.totalConsumption);
        EXPECT_EQ(stats.chipTemp, c.stats.chipTemp);
        EXPECT_EQ(stats.pcbTemp, c.stats.pcbTemp);
        EXPECT_EQ(stats.fans, c.stats.fans);
        EXPECT_EQ(stats.detectedType, c.stats.detectedType);
    }
}

struct SummaryCase {
    const char *file;
    CgminerCommonSummaryDto summary;
};

const SummaryCase summaryCases[] = {
    // "GHS av" without a rate of the last minutes: an average and no current rate.
    {"antminer-s19pro-summary.json",
     {.hashrateAvg = rate(111834.85, HrMeasureEnum::gHs),
      .hashrateUnits = HrMeasureEnum::gHs,
      .elapsed = 50474s}},
    {"auradine-summary.json",
     {.hashrateAvg = rate(7970630.042671183, HrMeasureEnum::mHs),
      .hashrateInst = rate(10256844.54901739, HrMeasureEnum::mHs),
      .hashrateUnits = HrMeasureEnum::mHs,
      .elapsed = 56696s}},
    // Repaired (\' is no JSON escape); the rate of five minutes stands in for the last minute's.
    {"summary-whatsminer.json",
     {.hashrateAvg = rate(68710597.19, HrMeasureEnum::mHs),
      .hashrateInst = rate(67827446.38, HrMeasureEnum::mHs),
      .hashrateUnits = HrMeasureEnum::mHs,
      .chipTemp = range(65, 87),
      .elapsed = 66295s}},
    {"summary-without-rates.json", {.elapsed = 5400s, .wattage = 3380.5}},
};

TEST(CgminerReplies, SummariesGiveRatesInTheirUnitTemperaturesTimeAndPower)
{
    for (const SummaryCase &c : summaryCases) {
        SCOPED_TRACE(c.file);
        const auto record = await(api.summary(answering("summary", c.file)));
        ASSERT_TRUE(record && record->summary);
        EXPECT_EQ(*record->summary, c.summary);
    }
}

TEST(CgminerReplies, PoolsComeInSlotOrderAndAnIncompletePoolFailsTheRead)
{
    const auto ordered = await(api.pools(answering("pools", "pools-unordered.json")));
    ASSERT_TRUE(ordered && ordered->pools);
    QStringList workers;
    for (const auto &pool : *ordered->pools)
        workers << pool.toMinerPool().worker;
    EXPECT_EQ(workers, (QStringList{"w.1", "w.2", "w.3"}));
    EXPECT_EQ(ordered->pools->front().toMinerPool(),
              (MinerPool{.url = "stratum+tcp://a.example:3333", .worker = "w.1", .password = ""}));
    EXPECT_FALSE(ordered->pools->front().lastShareTime); // "0:00:03" is no date
    EXPECT_EQ(ordered->pools->at(2).lastShareTime, QDateTime::fromSecsSinceEpoch(0));

    const auto real = await(api.pools(answering("pools", "antminer-s19pro-pools.json")));
    ASSERT_TRUE(real && real->pools);
    EXPECT_EQ(real->pools->size(), 3u);

    EXPECT_FALSE(await(api.pools(answering("pools", "pools-without-user.json"))));

    // A "Best Share" sent as text costs that value, not the pools.
    const auto textBestShare = await(api.pools(answering("pools", "pools-best-share-text.json")));
    ASSERT_TRUE(textBestShare && textBestShare->pools);
    ASSERT_EQ(textBestShare->pools->size(), 2u);
    EXPECT_EQ(textBestShare->pools->front().user, "farm.rig1");
    EXPECT_EQ(textBestShare->pools->front().accepted, 33825);
    EXPECT_FALSE(textBestShare->pools->front().bestShare);
}

// By the model, unless the chains' own rates show the average counts the unit below.
TEST(CgminerReplies, TheAntminerAverageCountsInTheUnitOfItsModelAndBuild)
{
    const struct {
        const char *model;
        std::optional<double> average, chainRates;
        HrMeasureEnum unit;
    } cases[] = {
        {"Antminer S19", {}, {}, HrMeasureEnum::gHs},
        {"Antminer Z11", {}, {}, HrMeasureEnum::kSols},
        {"Antminer L3+", {}, {}, HrMeasureEnum::mHs},
        {"Antminer D3", {}, {}, HrMeasureEnum::mHs},
        {"Antminer E3", {}, {}, HrMeasureEnum::mHs},
        {"Antminer Z11", 139.59, 141.53, HrMeasureEnum::kSols},
        {"Antminer Z11", 139590.43, 139.97, HrMeasureEnum::sols},
        {"Antminer S9", 13946080.0, 13995.8, HrMeasureEnum::mHs},
        {"Antminer S9", 13946.08, 9331.42, HrMeasureEnum::gHs}, // a chain down
        // Nothing to compare, or a ratio no build shows: the model's unit.
        {"Antminer Z11", 139590.43, 0.0, HrMeasureEnum::kSols},
        {"Antminer Z11", 1.4e8, 141.53, HrMeasureEnum::kSols},
    };
    for (const auto &c : cases)
        EXPECT_EQ(antminerAverageUnit(QString::fromLatin1(c.model), c.average, c.chainRates), c.unit)
            << c.model << ' ' << c.average.value_or(-1);
}

TEST(CgminerReplies, AWhatsMinerSummaryGivesItsPowerAndBuild)
{
    const auto record = await(api.summary(answering("summary", "summary-whatsminer.json")));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->power, 3491);
    EXPECT_EQ(record->firmwareVersion, "20240101.22.REL");
    const auto other = await(api.summary(answering("summary", "antminer-s19pro-summary.json")));
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->power || other->firmwareVersion);
}

TEST(CgminerReplies, DeviceDetailsListTheBoards)
{
    const auto record = await(api.devDetails(answering("devdetails", "whatsminer-m30s-devdetails.json")));
    ASSERT_TRUE(record && record->devDetails);
    ASSERT_EQ(record->devDetails->size(), 3u);
    EXPECT_EQ(record->devDetails->front().name, "SM");
    EXPECT_EQ(record->devDetails->front().model, "M30S+_VE40");
}

} // namespace
