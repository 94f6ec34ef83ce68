/*
 * Pins how the totals of devices are made from single miners, added, subtracted, compared and
 * stored. singleMinerSummary turns one miner's fields into a summary of one device, and larger
 * totals come from folding such summaries with + and -. Much turns on absent figures being told
 * apart from zero ones, above all for power, where powerCount says how many devices the sum rests
 * on.
 */
#include "models/farm/devices_summary.h"
#include "models/miner/miner_fields.h"

#include <gtest/gtest.h>

namespace address_tests {

TEST(DevicesSummary, AddsFigureByFigureCountingAbsentAsZero)
{
    const DevicesSummary three{.hashrate = Hashrate{12, HrMeasureEnum::tHs},
                               .deviceCount = 3,
                               .unlockedCount = 2,
                               .errorDevices = 1,
                               .isOnline = false};
    // Neither operand has a scan time, so the sum stamps its own; taken beforehand, this bounds it
    // from below.
    const auto before = QDateTime::currentDateTimeUtc();
    const auto sum = three + DevicesSummary{};
    EXPECT_EQ(sum.deviceCount, 3);
    EXPECT_EQ(sum.unlockedCount, 2);
    EXPECT_EQ(sum.offlineCount, 0);
    // 12 TH/s gives 12000 because absoluteValue counts in GH/s; for power it counts in watts, so
    // the 3 kW taken away below count as 3000.
    EXPECT_EQ(sum.hashrate->absoluteValue(), 12000);
    EXPECT_EQ(sum.power, std::nullopt) << "a sum over no power is none, not 0 W";
    EXPECT_EQ(sum.isOnline, false);
    EXPECT_GE(*sum.lastScan, before);
    EXPECT_EQ(sum.lastScan->timeSpec(), Qt::UTC);

    const DevicesSummary online{.power = Power{3, PowerMeasureEnum::kW}, .deviceCount = 1, .isOnline = true};
    const auto difference = sum - online;
    EXPECT_EQ(difference.deviceCount, 2);
    // `three` has no power, which counts as 0 when power is taken from it, hence 0 - 3000.
    EXPECT_EQ(difference.power->absoluteValue(), -3000);
    EXPECT_EQ(difference.isOnline, true);
}

TEST(DevicesSummary, CountsOneMinerByItsState)
{
    struct Case {
        bool unlocked;
        bool offline;
        std::optional<MinerStateEnum> state;
        int unlockedCount, offlineCount, errorDevices;
    };
    // Each row gives the inputs, then the expected unlocked, offline and error counts. An unknown
    // state is no error: the last row is one device and in none of the three counts.
    for (const auto &c :
         {Case{true, false, MinerStateEnum::mining, 1, 0, 0},
          Case{false, false, MinerStateEnum::failure, 0, 0, 1},
          // An offline device is not also counted as failed.
          Case{true, true, MinerStateEnum::failure, 1, 1, 0}, Case{false, false, std::nullopt, 0, 0, 0}}) {
        MinerFields fields(FirmwareVendorEnum::bitmain, DeviceIpAddress::fromAddress("10.0.0.1"), 0, false,
                           c.offline);
        fields.unlocked = c.unlocked;
        fields.setMinerStatus(c.state);
        const auto summary = DevicesSummary::singleMinerSummary(fields);
        EXPECT_EQ(summary.deviceCount, 1);
        EXPECT_EQ(summary.unlockedCount, c.unlockedCount);
        EXPECT_EQ(summary.offlineCount, c.offlineCount);
        EXPECT_EQ(summary.errorDevices, c.errorDevices);
        EXPECT_EQ(summary.isOnline, !c.offline);
        // Without a reading the hashrate is zero but the power is none, as no power was reported.
        EXPECT_EQ(summary.hashrate, Hashrate::zero());
        EXPECT_EQ(summary.power, std::nullopt);
        EXPECT_EQ(summary.powerCount, 0);
    }

    MinerFields reading(FirmwareVendorEnum::bitmain, DeviceIpAddress::fromAddress("10.0.0.2"), 0);
    reading.hashrate = Hashrate{95, HrMeasureEnum::tHs};
    reading.power = 3250;
    const auto summary = DevicesSummary::singleMinerSummary(reading);
    EXPECT_EQ(summary.hashrate, reading.hashrate);
    EXPECT_EQ(summary.power->absoluteValue(), 3250);
    EXPECT_EQ(summary.powerCount, 1);
}

// A device whose power is unknown adds none: the power of a sum is that of the devices that
// report one, with how many they are, and a sum over none of them has no power.
TEST(DevicesSummary, PowerSumsTheDevicesThatReportOne)
{
    const auto device = [](std::optional<int> watts) {
        MinerFields fields(FirmwareVendorEnum::bitmain, DeviceIpAddress::fromAddress("10.0.0.3"), 0);
        fields.power = watts;
        return DevicesSummary::singleMinerSummary(fields);
    };
    // Stored before the count was kept: a power, and not how many devices it sums.
    const DevicesSummary stored{.power = Power{2, PowerMeasureEnum::kW}, .deviceCount = 4};
    // In `counted`, 0 means that no device reported a power and nullopt that their number is not
    // known.
    struct Case {
        const char *name;
        std::vector<DevicesSummary> parts;
        std::optional<double> watts;
        std::optional<int> counted;
    };
    // For "some known" two of three devices report, so 3250 + 1485 = 4735 W with a count of 2. A
    // reported 0 W is a power and is counted. In the last row 1000 + 2000 = 3000 W, but one
    // unknown count makes that of the sum unknown.
    for (const Case &c : {
             Case{"nothing", {}, std::nullopt, 0},
             Case{"unknown alone", {device(std::nullopt), device(std::nullopt)}, std::nullopt, 0},
             Case{"some known", {device(3250), device(std::nullopt), device(1485)}, 4735, 2},
             Case{"a known 0 W", {device(0), device(std::nullopt)}, 0, 1},
             Case{"a stored total", {device(1000), stored}, 3000, std::nullopt},
         }) {
        DevicesSummary sum = DevicesSummary::empty();
        for (const DevicesSummary &part : c.parts)
            sum = sum + part;
        EXPECT_EQ(sum.power ? std::optional(sum.power->absoluteValue()) : std::nullopt, c.watts) << c.name;
        EXPECT_EQ(sum.powerCount, c.counted) << c.name;
    }
    // Taken away again, the devices that report a power leave none.
    const DevicesSummary one = DevicesSummary::empty() + device(3250);
    // 1 - 1 leaves a count of 0, so the power is dropped instead of standing at 0 W. Below, the
    // device taken away reported none, so the count stays 1 and the 3250 W remain.
    EXPECT_EQ((one - device(3250)).power, std::nullopt);
    EXPECT_EQ((one + device(std::nullopt) - device(std::nullopt)).power->absoluteValue(), 3250);
}

TEST(DevicesSummary, EqualityComparesRatesAndPowersByValue)
{
    // Shared by both summaries, as the scan time takes part in equality and two calls of the clock
    // could differ.
    const auto scan = QDateTime::currentDateTimeUtc();
    const DevicesSummary tera{
        .hashrate = Hashrate{1.5, HrMeasureEnum::tHs}, .deviceCount = 1, .lastScan = scan};
    const DevicesSummary giga{
        .hashrate = Hashrate{1500, HrMeasureEnum::gHs}, .deviceCount = 1, .lastScan = scan};
    EXPECT_EQ(tera, giga);
    // Equal values must hash alike, so the hash cannot be built from the amount and unit as
    // written, 1.5 and 1500.
    EXPECT_EQ(tera.hashCode(), giga.hashCode());
    EXPECT_EQ(tera.toNormalized().hashrate->unit, HrMeasureEnum::tHs);
    EXPECT_EQ(giga.toNormalized().hashrate->unit, HrMeasureEnum::tHs);
    EXPECT_FALSE(tera == (DevicesSummary{.deviceCount = 1, .lastScan = scan}));
    EXPECT_FALSE(tera == (DevicesSummary{.hashrate = tera.hashrate, .deviceCount = 1}));

    // copyWith with a scan time keeps the device count but sets the online flag back to false.
    const auto kept = DevicesSummary{.deviceCount = 5, .isOnline = true}.copyWith(scan);
    EXPECT_EQ(kept, (DevicesSummary{.deviceCount = 5, .lastScan = scan, .isOnline = false}));
}

TEST(DevicesSummary, TextAndJson)
{
    const DevicesSummary summary{.hashrate = Hashrate{12, HrMeasureEnum::tHs},
                                 .power = Power{3250, PowerMeasureEnum::w},
                                 .deviceCount = 3,
                                 .unlockedCount = 2,
                                 .offlineCount = 1,
                                 .errorDevices = 0,
                                 .lastScan = QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6), Qt::UTC),
                                 .isOnline = true};
    EXPECT_EQ(summary.toString(), "Count: 3; Unlocked: 2; Errors: 0 -- 12.00 TH/s");
    EXPECT_EQ(DevicesSummary{}.toString(), "Count: null; Unlocked: null; Errors: null -- null");

    const Json json = summary.toJson();
    // The whole text is compared, so the order of the keys and the form of the numbers are fixed
    // too. The summary has no powerCount, and no key is written for it.
    EXPECT_EQ(json.dump(),
              R"({"hashrate":{"hashrate":12.0,"unit":"TH/s"},"power":{"power":3250.0,"unit":"W"},)"
              R"("deviceCount":3,"unlockedCount":2,"offlineCount":1,"errorDevices":0,)"
              R"("lastScan":"2024-02-03T04:05:06.000Z","isOnline":true})");
    EXPECT_EQ(DevicesSummary::fromJson(json), summary);

    // Counts stored as reals still read as integers; missing keys read as absent.
    const auto read = DevicesSummary::fromJson(Json::parse(R"({"deviceCount":4.0,"isOnline":null})"));
    EXPECT_EQ(read, (DevicesSummary{.deviceCount = 4}));
    // A number in quotes is refused, not converted.
    EXPECT_THROW(DevicesSummary::fromJson(Json::parse(R"({"deviceCount":"4"})")), std::exception);
}

} // namespace address_tests
