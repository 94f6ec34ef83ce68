/*
 * Exercises the functions that turn a miner's state and metrics into the wording, fields and
 * series of a device information dialog. Each test builds its own input by hand (a FakeMiner, a
 * CoolingDto, DeviceMetrics or a list of records), passes it to a free function of device_info or
 * device_info_chart_lines and compares what comes back, so the tests share no state and may run in
 * any order. A ShellScope is created before preset plates, fan and chain texts or chart lines are
 * asked for; period arithmetic, zone shifts and gap filling are checked without one.
 */
#include "fake_miner.h"
#include "screens/common/dialogs/device_info_dialog/device_info_chart_lines.h"
#include "screens/common/dialogs/device_info_dialog/device_info_texts.h"
#include "shell_scope.h"
#include "theme/ui_theme.h"

#include <gtest/gtest.h>

using namespace device_info;

namespace {

std::shared_ptr<FakeMiner> device()
{
    return std::make_shared<FakeMiner>(QStringLiteral("10.2.0.1"), std::make_shared<FleetLog>());
}

// The status word and the tuned flag come from one argument, so a preset built here cannot
// contradict itself.
DevicePreset preset(const char *pretty, bool tuned)
{
    return {.pretty = QString::fromLatin1(pretty),
            .status = QString::fromLatin1(tuned ? "tuned" : "untuned"),
            .tuned = tuned};
}

TEST(DeviceInfoTextsTest, PresetPlatesBeforeAndAfterThePresetsArrive)
{
    testing_support::ShellScope shell;
    const Presets presets{{QStringLiteral("3250"), preset("3250 watt", true)},
                          {QStringLiteral("4000"), preset("4000 watt", false)}};
    const auto miner = device();
    EXPECT_TRUE(presetFields(*miner).empty());

    // The current preset alone brings in the top preset's field too, although the device has no
    // top preset yet; that plate then shows dashes. The minimum preset's field is added further
    // down, once it has a value, making three.
    miner->minerPreset = QStringLiteral("3250");
    ASSERT_EQ(presetFields(*miner), (std::vector{MinerFieldEnum::minerPreset, MinerFieldEnum::topPreset}));
    // With an empty preset map the plate falls back to the raw field plus a unit, "3250 W". Once
    // the map holds the key 3250, the same call yields the listed name "3250 watt" and a badge.
    const auto before = presetPlate(*miner, MinerFieldEnum::minerPreset, {}, true);
    EXPECT_EQ(before.value, QStringLiteral("3250 W"));
    EXPECT_FALSE(before.badge);
    EXPECT_EQ(presetPlate(*miner, MinerFieldEnum::topPreset, presets, true).value, QStringLiteral("--"));
    const auto tuned = presetPlate(*miner, MinerFieldEnum::minerPreset, presets, true);
    EXPECT_EQ(tuned.value, QStringLiteral("3250 watt"));
    EXPECT_EQ(tuned.badge, QStringLiteral("Tuned"));

    miner->minPreset = QStringLiteral("disabled");
    miner->topPreset = QStringLiteral("4000");
    ASSERT_EQ(presetFields(*miner).size(), 3u);
    // The last argument decides where the tuned state goes: true put it in the badge above, false
    // appends it to the label as ": Tuned". The untuned 4000 preset gets no suffix, hence no colon
    // in its label.
    const auto row = presetPlate(*miner, MinerFieldEnum::minerPreset, presets, false);
    EXPECT_FALSE(row.badge);
    EXPECT_TRUE(row.label.endsWith(QStringLiteral(": Tuned"))) << row.label.toStdString();
    EXPECT_FALSE(
        presetPlate(*miner, MinerFieldEnum::topPreset, presets, false).label.contains(QLatin1Char(':')));
    EXPECT_EQ(presetPlate(*miner, MinerFieldEnum::minPreset, presets, false).value,
              QStringLiteral("disabled W"))
        << "a preset the device did not list shows the field";
}

TEST(DeviceInfoTextsTest, FansChainsAndUnits)
{
    testing_support::ShellScope shell;
    const CoolingDto two = CoolingDto::fromFanList({{.rpm = 5400, .isOk = true}, {.rpm = 0, .isOk = false}});
    EXPECT_EQ(fanValue(two, 0).text, QStringLiteral("5400 RPM"));
    EXPECT_TRUE(fanValue(two, 1).fault);
    EXPECT_EQ(fanValue(two, 1).text, QStringLiteral("Error"));
    // Index 2 is past the end of a two-fan list and reads as dashes, the same as having no cooling
    // data. A fan that is listed but not OK is a fault instead.
    EXPECT_EQ(fanValue(two, 2).text, QStringLiteral("--"));
    EXPECT_EQ(fanValue(std::nullopt, 0).text, QStringLiteral("--"));

    QString line;
    for (const auto &piece : chainPieces({ChainStateEnum::mining, ChainStateEnum::failure}))
        line += piece.text;
    // Each piece carries its own trailing space, so the joined line ends in one.
    EXPECT_EQ(line, QStringLiteral("Mining Failure "));
    // The unit's letter is the Cyrillic U+0421, which looks like a Latin C but does not compare
    // equal to it.
    EXPECT_EQ(temperatureUnits.back(), QChar(0x0421));
}

TEST(DeviceInfoTextsTest, PeriodsAndDeviceTimes)
{
    struct Row {
        int hours;
        int step;
        int labels;
    };
    // Every period is cut into 240 steps: 24 h is 86400 s at 360 s each, 1 h is 3600 s at 15 s
    // each. Labels are 8 intervals over the longer periods (86400 / 10800) but 6 over one hour
    // (3600 / 600).
    for (const Row row : {Row{24, 360, 10800}, Row{12, 180, 5400}, Row{6, 90, 2700}, Row{1, 15, 600}}) {
        const Period period = periodOf(row.hours);
        EXPECT_EQ(period.step.count(), row.step) << row.hours;
        EXPECT_EQ(period.labelInterval.count(), row.labels) << row.hours;
        EXPECT_EQ(period.hours * 3600 / period.step.count(), 240) << row.hours;
    }
    const double x = 1700000000.75; // 22:13:20 UTC
    struct Zone {
        std::optional<QString> zone;
        QString expected;
    };
    for (const Zone &z : {Zone{QStringLiteral("GMT-5"), QStringLiteral("17:13:20")},
                          Zone{QStringLiteral("GMT+3"), QStringLiteral("01:13:20")},
                          Zone{QStringLiteral("GMT"), QStringLiteral("22:13:20")},
                          Zone{QStringLiteral("Mars"), QStringLiteral("22:13:20")},
                          Zone{std::nullopt, QStringLiteral("22:13:20")}}) {
        const QDateTime time = deviceTime(x, z.zone);
        // The zone's shift is added to the clock value while the spec stays UTC, so formatting
        // cannot convert the time again. An unknown zone name and an absent one both leave the
        // time unshifted.
        EXPECT_EQ(time.timeSpec(), Qt::UTC);
        EXPECT_EQ(time.time().toString(QStringLiteral("HH:mm:ss")), z.expected)
            << z.zone.value_or("none").toStdString();
    }
    testing_support::ShellScope shell;
    DeviceMetrics metrics;
    metrics.timezone = QStringLiteral("GMT-5");
    EXPECT_EQ(device_info_chart_lines::timeAxis(metrics, 24).tooltipFormatter(x),
              QStringLiteral("14.11.2023 17:13:20"))
        << "the tooltip's time in the device's zone, to the second";
}

TEST(DeviceInfoTextsTest, SecondSeriesOnlyWhenTheMinimumCarriesIt)
{
    testing_support::ShellScope shell;
    const UiThemePtr theme = UiTheme::dark(1);
    DeviceMetrics metrics;
    metrics.maxValues.hashrate = 240;
    metrics.maxValues.chipMaxTemp = 80;
    auto hashrate = device_info_chart_lines::hashrateLines(metrics, *theme);
    auto temperature = device_info_chart_lines::temperatureLines(metrics, *theme);
    ASSERT_EQ(hashrate.size(), 1u);
    ASSERT_EQ(temperature.size(), 1u);
    EXPECT_TRUE(hashrate[0].showLeftTitles && hashrate[0].showRightTitles);
    EXPECT_TRUE(temperature[0].showLeftTitles && temperature[0].showRightTitles);

    // The minimum decides whether a second line exists: fan duty gets one here with no maximum
    // set, and its axis then ends at 100. Power takes its axis end from the maximum, 3600.
    metrics.minValues.powerConsumption = 3000;
    metrics.maxValues.powerConsumption = 3600;
    metrics.minValues.fanDuty = 40;
    hashrate = device_info_chart_lines::hashrateLines(metrics, *theme);
    temperature = device_info_chart_lines::temperatureLines(metrics, *theme);
    ASSERT_EQ(hashrate.size(), 2u);
    ASSERT_EQ(temperature.size(), 2u);
    // The right-hand titles pass from the first line to the second, so each scale is labelled
    // once.
    EXPECT_FALSE(hashrate[0].showRightTitles);
    EXPECT_TRUE(hashrate[1].showRightTitles);
    EXPECT_EQ(hashrate[1].maxValue, 3600);
    EXPECT_EQ(hashrate[1].axisText(3210.4), QStringLiteral("3210 W"));
    EXPECT_EQ(temperature[1].maxValue, 100);
    EXPECT_EQ(temperature[0].axisText(71.6), QStringLiteral("72° \u0421"));
    EXPECT_EQ(hashrate[0].tooltipText(201.5), QStringLiteral("201.50"));
}

TEST(DeviceInfoTextsTest, ARecordLackingPowerOrFanDutyTakesItsNeighboursValue)
{
    using Values = std::vector<std::optional<qint64>>;
    // Gaps take the last earlier value, and only leading gaps take the first later one: the two
    // gaps between 3200 and 3300 become 3200, while the gap before 3200 becomes 3200 as well.
    // Power and fan duty are filled independently of each other.
    const std::optional<qint64> none;
    const struct {
        Values power;
        Values fan;
        Values shownPower;
        Values shownFan;
    } cases[] = {
        {{none, 3200, none, none, 3300, none},
         {50, none, 60, 70, none, none},
         {3200, 3200, 3200, 3200, 3300, 3300},
         {50, 50, 60, 70, 70, 70}},
        {{none, none}, {none, 40}, {none, none}, {40, 40}}, // a series absent throughout stays absent
    };
    for (const auto &c : cases) {
        std::vector<DeviceMetricsPoint> records;
        // The power list sets the number of records and also indexes the fan list, so both must
        // have the same length in a case.
        for (size_t i = 0; i < c.power.size(); ++i)
            records.push_back({.time = qint64(i),
                               .hashrate = 200,
                               .chipMaxTemp = 60,
                               .powerConsumption = c.power[i],
                               .fanDuty = c.fan[i]});
        Values power;
        Values fan;
        for (const auto &record : device_info_chart_lines::chartRecords(records)) {
            power.push_back(record.powerConsumption);
            fan.push_back(record.fanDuty);
            EXPECT_EQ(record.hashrate, 200);
        }
        EXPECT_EQ(power, c.shownPower);
        EXPECT_EQ(fan, c.shownFan);
    }
}

} // namespace
