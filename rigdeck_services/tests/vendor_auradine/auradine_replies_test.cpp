// Auradine replies read into their records and written into a miner record: recorded replies
// of real devices, and replies written for the faults they show.

#include "device_api/device_apis/auradine/auradine_replies.h"
#include "fixture_files.h"
#include "models/miner/miner_fields.h"
#include "qt_printers.h"
#include "repository/repositories/auradine/auradine_appliers.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::fixtureJson;

namespace {

// Reads a fixture without the client around it, so a reply that does not fit the record throws
// here instead of giving an empty result.
template <typename R>
R reply(const char *file)
{
    return readAuradineReply<R>(fixtureJson<Json>(QStringLiteral("replies/") + QLatin1String(file)));
}

// Gives each use a fresh record, so values left by an earlier applier cannot satisfy a check.
MinerFields record()
{
    return MinerFields(FirmwareVendorEnum::auradine, DeviceIpAddress::fromAddress(QStringLiteral("10.0.0.1")),
                       0);
}

TEST(AuradineReplies, RecordedRepliesReadWhole)
{
    const auto fans = reply<AuradineFanResponseDto>("fan.json");
    EXPECT_EQ(fans.status.front().description, "GCMiner-2023-05.24-0ce5e7cc93a3815240fa189d0beb44b8c834936c");
    EXPECT_EQ(fans.toFanList(),
              (std::vector<FanDto>{{7080, true}, {7020, true}, {7100, true}, {7020, true}}));

    // The entry is copied out of a temporary reply. A reference to it would dangle after this
    // line, so keep plain auto here and in the like lines below.
    const auto summary = reply<AuradineSummaryResponseDto>("summary.json").entries.at(0);
    EXPECT_EQ(summary.elapsed, 56696);
    EXPECT_EQ(summary.mhs1m, 10256844.54901739);
    // This total is beyond the 32-bit range, so the field needs a wider type.
    EXPECT_EQ(summary.totalMh, 451890758070);
    // The recording has no wattage value, which reads as no value and not as 0.
    EXPECT_FALSE(summary.wattage);

    const auto report = reply<AuradineIpReportResponseDto>("ipreport.json").entries.at(0);
    EXPECT_EQ(report.model, "AT1500");
    EXPECT_EQ(report.mac, "1c:00:00:0e:3b:2b");
    EXPECT_EQ(report.hbSerialNo->size(), 3u);
    EXPECT_FALSE(report.gateway);

    const auto pools = reply<AuradinePoolResponseDto>("pools.json");
    ASSERT_EQ(pools.entries.size(), 3u);
    EXPECT_EQ(pools.entries[1].toMinerPool(),
              (MinerPool{"stratum+tcp://stratum.slushpool.com:3333", "username.suffix", ""}));
    EXPECT_EQ(pools.entries[0].stratumActive, true);
}

// The control board lists a board sensor but no chip sensors: it gives no plate of either range.
TEST(AuradineReplies, TemperaturesGiveOnePlateAHashBoard)
{
    // The range's min and max span its plates, and each plate stands for one hash board. The
    // recorded reply gives three plates for both ranges.
    const auto recorded = reply<AuradineTemperatureResponseDto>("temperature.json");
    const auto chips = recorded.toChipTempRange();
    ASSERT_TRUE(chips);
    EXPECT_EQ((std::pair{chips->min, chips->max}), (std::pair{44, 51}));
    EXPECT_EQ(chips->plates.size(), 3u);
    const auto boards = recorded.toBoardTempRange();
    ASSERT_TRUE(boards);
    EXPECT_EQ((std::pair{boards->min, boards->max}), (std::pair{20, 47}));
    EXPECT_EQ(boards->plates.size(), 3u);

    // A sensor without a temperature is left out; a board ID may be a fraction.
    const auto written = reply<AuradineTemperatureResponseDto>("temperature-two-boards.json");
    // The plates reach 61 to 70 and 65 to 68, so the whole range is 61 to 70: the lowest minimum
    // and the highest maximum.
    EXPECT_EQ(
        written.toChipTempRange(),
        (TempRangeDto{.max = 70, .min = 61, .plates = {{.max = 70, .min = 61}, {.max = 68, .min = 65}}}));
    EXPECT_EQ(written.entries[1].id, wire_record::Number(2.0));

    // Without entries there is no range at all, rather than one from 0 to 0.
    AuradineTemperatureResponseDto none;
    EXPECT_FALSE(none.toChipTempRange());
    EXPECT_FALSE(none.toBoardTempRange());
}

TEST(AuradineReplies, AMissingRequiredValueMakesTheReplyUnreadable)
{
    // The client's fan read gets this same fixture in its own test and gives no record; the
    // exception shows only at this level.
    EXPECT_THROW(reply<AuradineFanResponseDto>("fan-without-target.json"), std::invalid_argument);
    EXPECT_THROW(reply<AuradinePoolResponseDto>("fan.json"), std::invalid_argument); // no POOLS list
    // An optional value of another kind costs that value, not the reply.
    const auto summary = reply<AuradineSummaryResponseDto>("summary-wattage-as-text.json").entries.at(0);
    // The wattage sent as text is dropped, while the values around it are read as usual.
    EXPECT_FALSE(summary.wattage);
    EXPECT_EQ(summary.elapsed, 3600);
    EXPECT_EQ(summary.mhsAv, 150'000'000);
}

TEST(AuradineReplies, CommandsAreWrittenInTheDevicesOrder)
{
    // Both commands use the name "restart"; the parameter alone tells them apart, null for the
    // whole device and "gcminer" for the mining program.
    EXPECT_EQ(AuradineRestartCommandDto::reboot().toJson().dump(),
              R"({"command":"restart","parameter":null})");
    EXPECT_EQ(AuradineRestartCommandDto::restart().toJson().dump(),
              R"({"command":"restart","parameter":"gcminer"})");
    // The third pool is empty and still written, with three empty texts, so the list keeps its
    // length and each pool its position.
    const auto change = AuradinePoolConfigurationChangeDto::fromMinerPoolList(
        {{"stratum+tcp://a:3333", "w1", "p1"}, {"u2", "w2", ""}, {}});
    EXPECT_EQ(change.toJson().dump(),
              R"({"command":"updatepools","pools":[{"pass":"p1","url":"stratum+tcp://a:3333","user":"w1"},)"
              R"({"pass":"","url":"u2","user":"w2"},{"pass":"","url":"","user":""}]})");
    // Records write back every key in order, absent values as null.
    const Json summary = reply<AuradineSummaryResponseDto>("summary.json").toJson();
    // The count includes absent values such as the wattage, because they are written as null and
    // not left out.
    EXPECT_EQ(summary["SUMMARY"][0].size(), 40u);
    EXPECT_EQ(summary["SUMMARY"][0].begin().key(), "Elapsed");
}

TEST(AuradineReplies, TheSummaryGivesRatesUptimePowerAndState)
{
    // Rates come in MH/s, and 1 TH/s is 1,000,000 MH/s: 148'000'000 becomes 148 TH/s. A current
    // rate of 0 means stopped, even with an average of 150 TH/s. With no current rate at all the
    // state stays mining. A zero rate keeps the unit mHs, since there is nothing to scale up.
    const struct {
        AuradineSummaryDto summary;
        std::optional<Hashrate> instant;
        std::optional<MinerStateEnum> state;
    } cases[] = {
        {{.elapsed = 3600, .mhsAv = 150'000'000, .mhs1m = 148'000'000, .wattage = 3250},
         Hashrate{148, HrMeasureEnum::tHs},
         MinerStateEnum::mining},
        // Without the one-minute rate the five-minute one is the current rate.
        {{.mhsAv = 150'000'000, .mhs5m = 0}, Hashrate{0, HrMeasureEnum::mHs}, MinerStateEnum::stopped},
        {{.mhsAv = 150'000'000}, std::nullopt, MinerStateEnum::mining},
    };
    for (const auto &[summary, instant, state] : cases) {
        MinerFields miner = record();
        auradine_appliers::updateStatsApplier({.summary = summary}, miner);
        EXPECT_FALSE(miner.flags.isOffline());
        // The average is the same 150'000'000 in every row, so this holds whatever the current
        // rate is.
        EXPECT_EQ(miner.hashrate, (Hashrate{150, HrMeasureEnum::tHs}));
        EXPECT_EQ(miner.hashrateUnits, HrMeasureEnum::tHs);
        EXPECT_EQ(miner.instantHashrate, instant);
        EXPECT_EQ(miner.minerStatus(), state);
    }
    MinerFields miner = record();
    auradine_appliers::updateStatsApplier({.summary = cases[0].summary}, miner);
    // Only the first row has an elapsed time and a wattage, so these are checked apart from the
    // loop: 3600 seconds are one hour.
    EXPECT_EQ(miner.uptime, 1h);
    EXPECT_EQ(miner.power, 3250);
}

TEST(AuradineReplies, AFullReadWithoutIdentityReportFallsBack)
{
    MinerFields miner = record();
    // The temperature reply is all this read has. The model falls back to the vendor's name alone,
    // and the firmware still gets a version.
    auradine_appliers::discoverApplier(
        {{.temperature = reply<AuradineTemperatureResponseDto>("temperature.json")}}, miner);
    EXPECT_EQ(miner.model, "Auradine#Stock");
    EXPECT_EQ(miner.firmware, (FirmwareDto{.version = "2.2.0", .installType = "nand"}));

    // Applied to the same record, so the identity report must replace the fallback model and
    // version. The MAC arrives in lower case and is stored in upper case.
    auradine_appliers::discoverApplier(
        {.ipReport = reply<AuradineIpReportResponseDto>("ipreport.json").entries.at(0)}, miner);
    EXPECT_EQ(miner.model, "Auradine AT1500#Stock");
    EXPECT_EQ(miner.mac, "1C:00:00:0E:3B:2B");
    EXPECT_EQ(miner.serial, "AU23200006");
    EXPECT_EQ(miner.firmware, (FirmwareDto{.version = "2023-12.27", .installType = "nand"}));

    // Nothing of the statistics answered: offline, counted once for the read.
    EXPECT_TRUE(miner.flags.isOffline());
    // Two reads went into this record, but the first had a temperature reply and added nothing to
    // the count.
    EXPECT_EQ(miner.flags.offlineCounter(), 1);
}

} // namespace
