// The CGI pages of Avalon firmware read into their records, and those written into a miner
// record.

#include "device_api/device_apis/canaan/canaan_replies.h"
#include "fixture_files.h"
#include "models/miner/miner_fields.h"
#include "qt_printers.h"
#include "repository/repositories/canaan/canaan_appliers.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::fixtureBytes;

namespace {

QString page(const char *file)
{
    // The page is decoded as UTF-8 from the "replies" folder of the test fixtures.
    return QString::fromUtf8(fixtureBytes(QStringLiteral("replies/") + QLatin1String(file)));
}

MinerFields record()
{
    return MinerFields(FirmwareVendorEnum::canaan, DeviceIpAddress::fromAddress(QStringLiteral("10.0.0.1")),
                       0);
}

TEST(AvalonPages, TheObjectIsCutOutOfTheCallback)
{
    // A page that can't be read gives an empty object and not an exception, be it another
    // callback's name, a cut-off text or invalid JSON. Commas before a closing brace, which strict
    // JSON forbids, are accepted in nested objects too.
    const struct {
        QString page;
        Json object;
    } cases[] = {
        {R"(cb({"a":"1", });)", Json{{"a", "1"}}},
        {R"(<script>cb({"a":{"b":2 ,  },"c":[1]})</script>)", Json{{"a", {{"b", 2}}}, {"c", {1}}}},
        {R"(other({"a":"1"}))", Json::object()},
        {"cb({\"a\":\n\"1\"})", Json::object()}, // the object must stand on one line
        {R"(cb({"a":)", Json::object()},
        {R"(cb({not json}))", Json::object()},
    };
    for (const auto &[text, object] : cases)
        EXPECT_EQ(canaan_pages::jsonFromCallback(text, QStringLiteral("cb")), object) << text.toStdString();
}

TEST(AvalonPages, TheMinerInfoAndTheConfiguration)
{
    const auto info = AvalonMinerInfoDto::fromJson(
        canaan_pages::jsonFromCallback(page("minerinfo.cgi"), QStringLiteral("minerinfoCallback")));
    EXPECT_EQ(info,
              (AvalonMinerInfoDto{"21042001_4ec6bb0_61407fa", "AvalonMiner 1246", "e0:a5:09:10:2b:7c"}));
    // The address is optional: a page without it still gives a record, just with no mac.
    EXPECT_FALSE(
        AvalonMinerInfoDto::fromJson(canaan_pages::jsonFromCallback(page("minerinfo-without-mac.cgi"),
                                                                    QStringLiteral("minerinfoCallback")))
            .mac);
    // An empty object is what jsonFromCallback returns for an unreadable page, so such a page is
    // turned into an exception at this step.
    EXPECT_THROW(AvalonMinerInfoDto::fromJson(Json::object()), std::invalid_argument);

    const auto config = AvalonCgConfigDto::fromJson(
        canaan_pages::jsonFromCallback(page("cgconf.cgi"), QStringLiteral("CGConfCallback")));
    EXPECT_EQ(config.mode, "2");
    // The unused third slot is kept as an empty pool, so a pool's index in the list stays the
    // number of its slot.
    EXPECT_EQ(config.pools(),
              (std::vector<MinerPool>{{"stratum+tcp://btc.example.com:3333", "farm.a1", "x"},
                                      {"stratum+tcp://backup.example.com:443", "farm.a1b", "p&2"},
                                      {}}));
    EXPECT_EQ(AvalonCgConfigDto::fromJson(config.toJson()), config);
    // Sorted keys would begin with "mode". Finding "pool1" first shows that the object keeps the
    // order in which its fields were written.
    EXPECT_EQ(config.toJson().begin().key(), "pool1");
    // Fewer pools leave the later slots empty; the mode goes along.
    EXPECT_EQ(AvalonCgConfigDto::fromMinerPoolsList(QStringLiteral("2"), {{"u", "w", "p"}}),
              (AvalonCgConfigDto{.pool1 = "u", .worker1 = "w", .passwd1 = "p", .mode = "2"}));
    // The mode is required: a configuration without it is refused and not filled with a default.
    Json incomplete = config.toJson();
    incomplete.erase("mode");
    EXPECT_THROW(AvalonCgConfigDto::fromJson(incomplete), std::invalid_argument);
}

TEST(AvalonPages, TheLogGivesItsSummaryAndStatistics)
{
    const auto log = canaan_pages::cgLogFromPage(page("cglog.cgi"));
    // There are two levels of optionals: the log may lack a section, and a section may lack its
    // values. Both are asserted because the lines below dereference them.
    ASSERT_TRUE(log.summary && log.summary->summary);
    EXPECT_EQ(log.summary->summary->elapsed, 7384s);
    // The summary counts in MH/s while the statistics of the same page use GH/s. The applier tests
    // below tell by this unit which of the two was written.
    EXPECT_EQ(log.summary->summary->hashrateUnits, HrMeasureEnum::mHs);
    ASSERT_TRUE(log.stats && log.stats->stats);
    const CgminerCommonStatsDto &stats = *log.stats->stats;
    EXPECT_EQ(stats.detectedType, FirmwareVendorEnum::canaan);
    EXPECT_EQ(stats.chipTemp, (TempRangeDto{.max = 82, .min = 80}));
    EXPECT_EQ(stats.fans, (std::vector<int>{3210, 3180}));

    // The sections are read independently, so a log without statistics still gives its summary.
    const auto summaryOnly = canaan_pages::cgLogFromPage(page("cglog-summary-only.cgi"));
    EXPECT_TRUE(summaryOnly.summary);
    EXPECT_FALSE(summaryOnly.stats);

    // A page that is no log and a callback whose content is broken must both come back with
    // neither section, without throwing.
    for (const QString &other :
         {page("login.html"), QStringLiteral(R"(CgLogCallback({"cglog":"{'STATUS'<br>]]"}))")}) {
        const auto nothing = canaan_pages::cgLogFromPage(other);
        EXPECT_FALSE(nothing.summary || nothing.stats) << other.toStdString();
    }
    // The login page is recognised by its content, and an ordinary log page must not be taken for
    // it.
    EXPECT_TRUE(canaan_pages::isLoginPage(page("login.html")));
    EXPECT_FALSE(canaan_pages::isLoginPage(page("cglog.cgi")));
}

TEST(AvalonPages, TheStatisticsWinOverTheSummary)
{
    const auto log = canaan_pages::cgLogFromPage(page("cglog.cgi"));
    MinerFields miner = record();
    // The applier takes the inner values, so the section wrappers are opened here; the assertions
    // of the log test above cover the same page.
    canaan_appliers::updateStatsApplier({.summary = log.summary->summary, .stats = log.stats->stats}, miner);
    EXPECT_FALSE(miner.flags.isOffline());
    EXPECT_EQ(miner.hashrateUnits, HrMeasureEnum::gHs); // the statistics' unit
    ASSERT_TRUE(miner.hashrate);
    // The rate is compared in TH/s with a tolerance, since converting between units is
    // floating-point arithmetic.
    EXPECT_NEAR(miner.hashrate->valueInTerra(), 90.12055, 1e-6);
    EXPECT_EQ(miner.uptime, 7384s);
    EXPECT_EQ(miner.chipTemp, (TempRangeDto{.max = 82, .min = 80}));
    EXPECT_EQ(miner.cooling, CoolingDto::fromRpmList(std::vector{3210, 3180}));

    // The summary alone keeps the device online; nothing at all counts one more failed read.
    canaan_appliers::updateStatsApplier({.summary = log.summary->summary}, miner);
    EXPECT_FALSE(miner.flags.isOffline());
    // With no statistics to override it, the summary's rate is written again and the unit goes
    // back from GH/s to MH/s.
    EXPECT_EQ(miner.hashrateUnits, HrMeasureEnum::mHs);
    // Two empty reads in a row bring the counter to exactly 2, so the successful reads before them
    // left nothing in it.
    canaan_appliers::updateStatsApplier({}, miner);
    canaan_appliers::updateStatsApplier({}, miner);
    EXPECT_TRUE(miner.flags.isOffline());
    EXPECT_EQ(miner.flags.offlineCounter(), 2);
}

// An AvalonMiner 741 numbers its modules from "MM ID1" and reports only their nominal rate
// ("GHSmm", from the clock settings): the summary's measured "MHS av" stands, and the modules'
// highest temperatures ("TMax") and fans ("Fan") are read.
TEST(AvalonPages, ModulesWithoutAMeasuredRateKeepTheSummarysRate)
{
    const auto log = canaan_pages::cgLogFromPage(page("cglog-modules.cgi"));
    ASSERT_TRUE(log.summary && log.stats);
    MinerFields miner = record();
    canaan_appliers::updateStatsApplier({.summary = log.summary->summary, .stats = log.stats->stats}, miner);
    ASSERT_TRUE(miner.hashrate);
    // The summary's rate is 47123456.78 MH/s, which is 47.12345678 TH/s. Here the statistics are
    // present too, yet they don't replace the rate or its unit, unlike in the test above.
    EXPECT_NEAR(miner.hashrate->valueInTerra(), 47.12345678, 1e-6);
    EXPECT_EQ(miner.hashrateUnits, HrMeasureEnum::mHs);
    EXPECT_EQ(miner.uptime, 5302s);
    // The range spans all modules: its ends are the lowest and the highest of their reported
    // maximum temperatures.
    EXPECT_EQ(miner.chipTemp, (TempRangeDto{.max = 82, .min = 79}));
    EXPECT_EQ(miner.cooling, CoolingDto::fromRpmList(std::vector{4110, 4230, 4170}));
}

TEST(AvalonPages, AFullReadNamesTheModelAndKeepsTheConfiguration)
{
    MinerFields miner = record();
    // A read that gave nothing still names the model, with the general "Avalon" in place of the
    // device's own name, and leaves the cache unset.
    canaan_appliers::discoverApplier({}, miner);
    EXPECT_EQ(miner.model, "Avalon#Stock");
    EXPECT_FALSE(miner.cache);

    const AvalonCgConfigDto config{.pool1 = "u1", .worker1 = "w1", .passwd1 = "p1", .mode = "1"};
    canaan_appliers::discoverApplier(
        {.minerInfo = AvalonMinerInfoDto{"21042001", "AvalonMiner 1246", "aa:bb"}, .config = config}, miner);
    EXPECT_EQ(miner.model, "AvalonMiner 1246#Stock");
    // The address is stored in upper case, whatever case the device reports: "aa:bb" becomes
    // "AA:BB".
    EXPECT_EQ(miner.mac, "AA:BB");
    EXPECT_EQ(miner.firmware, FirmwareDto{.version = "21042001"});
    EXPECT_EQ(miner.pools->front(), (MinerPool{"u1", "w1", "p1"}));
    // The whole configuration must come back from the record's cache, including the mode, which
    // the pool list has no place for.
    EXPECT_EQ(canaan_appliers::cachedConfig(miner), config);
}

} // namespace
