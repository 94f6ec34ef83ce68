// The stock Antminer's replies read and written into a miner record: the reply files in
// replies/ (captures of real devices among them) answer the CGI scripts through a scripted
// transport, the receivers read them and the appliers map them, so the whole path runs.

#include "device_api/device_apis/cgminer/cgminer_replies.h"
#include "fixture_files.h"
#include "models/miner/miner_fields.h"
#include "repository/repositories/bitmain/bitmain_appliers.h"
#include "repository/repositories/bitmain/bitmain_receivers.h"
#include "scripted_transport.h"
#include "test_event_loop.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::fixtureBytes;
using testing_support::ScriptedTransport;

namespace {

// CGI path -> reply file; a path without a file refuses the connection.
using Replies = std::map<QString, QString>;

DeviceApiRequestContext answering(const Replies &replies, int status = 200)
{
    ScriptedTransport::Script script;
    for (const auto &[path, file] : replies)
        script[path] = {.body = fixtureBytes("replies/" + file), .status = status};
    return {.client = ScriptedTransport::create(std::move(script))->client(),
            .host = DeviceIpAddress::fromAddress(QStringLiteral("10.0.0.1"))};
}

Hashrate rate(double value, HrMeasureEnum unit)
{
    return Hashrate{value, unit}.toNormalized();
}

TempRangeDto range(int min, int max, std::vector<TempRangeDto> plates = {})
{
    return {.max = max, .min = min, .plates = std::move(plates)};
}

MinerFields record(std::optional<QString> model = std::nullopt)
{
    MinerFields miner(FirmwareVendorEnum::bitmain, DeviceIpAddress::fromAddress(QStringLiteral("10.0.0.1")),
                      0);
    miner.model = std::move(model);
    return miner;
}

const QString sStats = QStringLiteral("/cgi-bin/stats.cgi");
const QString zStats = QStringLiteral("/cgi-bin/miner_stats.cgi");

TEST(BitmainReaders, SSeriesStatisticsOfARealDevice)
{
    const auto result =
        await(bitmain_receivers::updateStatsReceiver(answering({{sStats, "s23-hydro-stats.json"}})));
    ASSERT_TRUE(result.sSeriesStats);
    EXPECT_EQ(result.sSeriesStats->info.type, "Antminer S23 Hyd.");

    MinerFields miner = record();
    bitmain_appliers::updateStatsApplier(result, miner);
    EXPECT_FALSE(miner.flags.isOffline());
    EXPECT_EQ(miner.hashrateUnits, HrMeasureEnum::gHs);
    EXPECT_EQ(miner.hashrate, rate(576153.9, HrMeasureEnum::gHs));
    EXPECT_EQ(miner.instantHashrate, rate(572845.56, HrMeasureEnum::gHs));
    EXPECT_EQ(miner.minerStatus(), MinerStateEnum::mining);
    EXPECT_EQ(miner.uptime, 167430s);
    // A hydro unit has no fans: an empty list, not none.
    EXPECT_EQ(miner.cooling, CoolingDto::fromRpmList(std::vector<int>{}));
    EXPECT_EQ(miner.chipTemp, range(43, 56, {range(44, 56), range(43, 55), range(44, 56)}));
    EXPECT_EQ(miner.boardTemp, range(44, 52, {range(44, 52), range(44, 52), range(44, 52)}));
    EXPECT_EQ(miner.findMiner, std::nullopt);
}

TEST(BitmainReaders, ZSeriesStatisticsReadNumbersAndNumericTextsAlike)
{
    const auto result =
        await(bitmain_receivers::updateStatsReceiver(answering({{zStats, "z-series-stats.json"}})));
    ASSERT_TRUE(result.zSeriesStats);

    MinerFields z = record(QStringLiteral("Antminer Z15#Stock"));
    bitmain_appliers::updateStatsApplier(result, z);
    EXPECT_EQ(z.hashrate, rate(419.5, HrMeasureEnum::kSols));
    EXPECT_EQ(z.instantHashrate, rate(421.03, HrMeasureEnum::kSols));
    EXPECT_EQ(z.uptime, 68493s);
    // "4800" and 0 read; the empty text and "n/a" are dropped.
    EXPECT_EQ(z.cooling, CoolingDto::fromRpmList(std::vector{4800, 0}));
    EXPECT_EQ(z.chipTemp, range(83, 90)); // "hot" dropped
    EXPECT_EQ(z.boardTemp, range(0, 63)); // "61" read as a number
}

// The unit of "GHS av" follows the model, as the cgminer statistics read it: a device keeps
// its unit whether it is read logged in or through cgminer.
TEST(BitmainReaders, TheWebStatisticsReadInTheUnitOfTheCgminerStatistics)
{
    const std::pair<std::optional<QString>, HrMeasureEnum> cases[] = {
        {QStringLiteral("Antminer Z15#Stock"), HrMeasureEnum::kSols},
        {QStringLiteral("Antminer L3+#Stock"), HrMeasureEnum::mHs},
        {QStringLiteral("Antminer S9#Stock"), HrMeasureEnum::gHs},
        {std::nullopt, HrMeasureEnum::gHs},
    };
    const auto result =
        await(bitmain_receivers::updateStatsReceiver(answering({{zStats, "z-series-stats.json"}})));
    ASSERT_TRUE(result.zSeriesStats);
    for (const auto &[model, unit] : cases) {
        SCOPED_TRACE(model.value_or(QStringLiteral("no model")).toStdString());
        MinerFields miner = record(model);
        bitmain_appliers::updateStatsApplier(result, miner);
        EXPECT_EQ(miner.hashrateUnits, unit);
        EXPECT_EQ(miner.hashrate, rate(419.5, unit));
        EXPECT_EQ(miner.hashrateUnits, antminerAverageUnit(model.value_or(QString())));
    }
}

// The older generation's page is the cgminer statistics entry: chains numbered 6–8 (an S9
// build) with their consumption, and a Z11 build whose "GHS av" counts Sol/s, 1000 times its
// chains' rates.
TEST(BitmainReaders, OlderGenerationPagesReadTheirChainsPowerAndUnit)
{
    const struct {
        const char *file, *model;
        Hashrate average;
        HrMeasureEnum unit;
        std::optional<int> power;
        TempRangeDto chip, board;
    } cases[] = {
        {"s9-miner-stats.json", "Antminer S9#Stock", rate(13946.08, HrMeasureEnum::gHs), HrMeasureEnum::gHs,
         1485, range(77, 80), range(61, 63)},
        {"z11-sols-miner-stats.json", "Antminer Z11#Stock", rate(139590.43, HrMeasureEnum::sols),
         HrMeasureEnum::sols, std::nullopt, range(83, 90), range(62, 63)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        MinerFields miner = record(QString::fromLatin1(c.model));
        bitmain_appliers::updateStatsApplier(
            await(bitmain_receivers::updateStatsReceiver(answering({{zStats, c.file}}))), miner);
        EXPECT_EQ(miner.hashrate, c.average);
        EXPECT_EQ(miner.hashrateUnits, c.unit);
        EXPECT_EQ(miner.power, c.power);
        EXPECT_EQ(miner.chipTemp, c.chip);
        EXPECT_EQ(miner.boardTemp, c.board);
    }
}

// Pages that differ from the expected layout give no value for what they spoil, never a crash.
TEST(BitmainReaders, RepliesOfAnotherShapeGiveNoValueForWhatTheySpoil)
{
    MinerFields miner = record();
    miner.uptime = 10s;
    miner.hashrate = rate(1, HrMeasureEnum::tHs);
    bitmain_appliers::updateStatsApplier(
        await(bitmain_receivers::updateStatsReceiver(answering({{sStats, "stats-changed-shape.json"}}))),
        miner);
    EXPECT_EQ(miner.uptime, 10s);                                          // "elapsed" as text
    EXPECT_EQ(miner.hashrate, rate(1, HrMeasureEnum::tHs));                // "rate_avg" as text
    EXPECT_EQ(miner.minerStatus(), MinerStateEnum::stopped);               // so no average rate
    EXPECT_EQ(miner.instantHashrate, rate(103100.25, HrMeasureEnum::gHs)); // the rest still reads
    EXPECT_EQ(miner.cooling, CoolingDto{});                                // a speed given as text
    EXPECT_EQ(miner.chipTemp, std::nullopt);                               // "chain" no list
    EXPECT_EQ(miner.boardTemp, std::nullopt);

    const struct {
        Replies replies;
        int status;
    } unreadable[] = {
        {{{sStats, "stats-truncated.json"}}, 200},
        {{{sStats, "error-page.html"}}, 200},
        {{{sStats, "s23-hydro-stats.json"}}, 500},
        {{{sStats, "miner-conf.json"}}, 200}, // another script's reply
        {{{zStats, "s23-hydro-stats.json"}}, 200},
    };
    for (const auto &[replies, status] : unreadable) {
        const auto result = await(bitmain_receivers::updateStatsReceiver(answering(replies, status)));
        EXPECT_FALSE(result.sSeriesStats || result.zSeriesStats) << replies.begin()->second.toStdString();
        MinerFields offline = record();
        bitmain_appliers::updateStatsApplier(result, offline);
        EXPECT_TRUE(offline.flags.isOffline());
    }
}

TEST(BitmainReaders, ConfigurationGivesThePoolsAndStaysInTheRecordInItsReadForm)
{
    const auto result = await(bitmain_receivers::updateStatsReceiver(
        answering({{QStringLiteral("/cgi-bin/get_miner_conf.cgi"), "miner-conf.json"}})));
    ASSERT_TRUE(result.config);
    EXPECT_EQ(result.config->freq, "675"); // a number taken by its text
    EXPECT_EQ(result.config->workMode, "1");

    MinerFields miner = record();
    bitmain_appliers::updateStatsApplier(result, miner);
    EXPECT_FALSE(miner.flags.isOffline());
    ASSERT_TRUE(miner.pools);
    EXPECT_EQ(miner.pools->size(), 3u);
    EXPECT_EQ(
        miner.pools->front(),
        (MinerPool{.url = "stratum+tcp://pool-a.example:3333", .worker = "farm.rig17", .password = "x"}));
    ASSERT_TRUE(miner.cache);
    const Json cache(*miner.cache);
    EXPECT_EQ(cache["bitmain-freq"], "675");
    EXPECT_EQ(cache["bitmain-fan-ctrl"], false);
    EXPECT_EQ(cache["pools"][1]["url"], "stratum+tcp://pool-b.example:443");
    EXPECT_EQ(bitmain_appliers::cachedConfig(miner), result.config);
}

TEST(BitmainReaders, ARefreshAddsTheSystemInformationAndThePlatform)
{
    const auto result = await(bitmain_receivers::discoverReceiver(
        answering({{QStringLiteral("/cgi-bin/get_system_info.cgi"), "s21-system-info.json"},
                   {QStringLiteral("/cgi-bin/miner_type.cgi"), "miner-type.json"},
                   {sStats, "s23-hydro-stats.json"}})));
    MinerFields miner = record();
    bitmain_appliers::discoverApplier(result, miner);
    EXPECT_EQ(miner.model, "Antminer S21#Stock");
    EXPECT_EQ(miner.mac, "02:55:97:22:3M:72");
    EXPECT_EQ(miner.host, "Antminer");
    ASSERT_TRUE(miner.firmware);
    EXPECT_EQ(miner.firmware->version, "FR-1.12(251009-S21)");
    EXPECT_EQ(miner.firmware->created, QDateTime(QDate(2025, 10, 9), QTime(0, 0)));
    EXPECT_EQ(miner.platform, "cv");
    EXPECT_EQ(miner.hashrate, rate(576153.9, HrMeasureEnum::gHs));

    // Without system information a new record is still an Antminer; a known one keeps its model.
    MinerFields unknown = record();
    bitmain_appliers::discoverApplier(BitmainDiscoverResult{}, unknown);
    EXPECT_EQ(unknown.model, "Antminer#Stock");
    EXPECT_TRUE(unknown.flags.isOffline());
    MinerFields known = record(QStringLiteral("Antminer S19#Stock"));
    known.platform = QStringLiteral("aml");
    bitmain_appliers::discoverApplier(BitmainDiscoverResult{}, known);
    EXPECT_EQ(known.model, "Antminer S19#Stock");
    EXPECT_EQ(known.platform, "aml");
}

TEST(BitmainReaders, ThePlatformIsTheFirstBoardTheSubtypeNames)
{
    const struct {
        const char *subtype;
        std::optional<QString> platform;
    } cases[] = {
        {"AMLCtrl_BHB42601", "aml"}, {"BBCtrl_BHB42601 CVCtrl", "bb"}, {"CVCtrl_BHB56903", "cv"},
        {"zynq7007_BHB", "xil"},     {"cvctrl_lower", std::nullopt},   {"", std::nullopt},
    };
    for (const auto &[subtype, platform] : cases)
        EXPECT_EQ((MinerTypeDto{.subtype = QString::fromLatin1(subtype)}.platform()), platform) << subtype;
}

TEST(BitmainReaders, StatisticsOfBothSeriesTheZSeriesWins)
{
    BitmainUpdateStatisticsResult both;
    both.sSeriesStats =
        AntminerSSeriesStatsDto{.stats = {{.elapsed = 100, .rateAvg = 0, .rateUnit = "TH/s"}}};
    both.zSeriesStats = AntminerZSeriesStatsDto{.elapsed = 200, .hashrateAvg = 5, .hashrate5s = 6};
    MinerFields miner = record();
    bitmain_appliers::updateStatsApplier(both, miner);
    EXPECT_EQ(miner.uptime, 200s);
    EXPECT_EQ(miner.hashrateUnits, HrMeasureEnum::gHs);
    EXPECT_EQ(miner.minerStatus(), MinerStateEnum::mining);

    // An S-series device that makes nothing is stopped at 0 in its unit; a unit of no known
    // name leaves the rates in GH/s and no unit.
    const struct {
        const char *unit;
        std::optional<HrMeasureEnum> units;
        double average;
        MinerStateEnum state;
    } cases[] = {
        {"TH/s", HrMeasureEnum::tHs, 0, MinerStateEnum::stopped},
        {"bogo/s", std::nullopt, 5, MinerStateEnum::mining},
    };
    for (const auto &[unit, units, average, state] : cases) {
        BitmainUpdateStatisticsResult result;
        result.sSeriesStats =
            AntminerSSeriesStatsDto{.stats = {{.rateAvg = average, .rateUnit = QString::fromLatin1(unit)}}};
        MinerFields device = record();
        bitmain_appliers::updateStatsApplier(result, device);
        EXPECT_EQ(device.hashrateUnits, units) << unit;
        EXPECT_EQ(device.hashrate, rate(average, units.value_or(HrMeasureEnum::gHs))) << unit;
        EXPECT_EQ(device.minerStatus(), state) << unit;
    }
}

} // namespace
