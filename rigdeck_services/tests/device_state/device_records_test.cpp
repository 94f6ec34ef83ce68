/*
 * Builds device records from raw values, such as board temperatures, version texts, fan speeds and
 * a vendor summary, and compares them with expected records or JSON. The first test holds several
 * records against a stored export; the others feed the factories of one record type complete,
 * partial and empty input. What cannot be derived is expected to be absent, not zero.
 */
#include "dto/kelvo/kelvo_cooling_dto.h"
#include "dto/miner/common/cooling_dto.h"
#include "dto/miner/common/firmware_dto.h"
#include "dto/miner/common/miner_hotel_fee.h"
#include "dto/miner/common/miner_pool.h"
#include "dto/miner/common/temp_range_dto.h"
#include "fixture_files.h"

#include <gtest/gtest.h>

using testing_support::fixtureJson;

namespace {

TempRangeDto range(int min, int max)
{
    // Designated initialisers follow the order of declaration, so max stands before min here
    // although the helper takes min first.
    return {.max = max, .min = min};
}

} // namespace

TEST(DeviceRecords, JsonFormsMatchTheExportFixture)
{
    const Json expected = fixtureJson<Json>("records.json");
    const auto chipTemp = TempRangeDto::fromList({range(55, 70), std::nullopt, range(60, 72)});
    const Json written{
        {"firmware", FirmwareDto::fromAntminerVersion("Thu Feb 28 12:34:56 CST 2024")},
        {"cooling", CoolingDto{.fans = {{{4200, true}, {0, false}}}, .duty = 80}},
        {"chipTemp", chipTemp},
        {"pool", MinerPool{"stratum+tcp://pool.example:3333", "farm.rig1", "x"}},
        {"hotelFee", MinerHotelFee{"stratum+tcp://fee.example:3333", "host", 0, true}},
    };
    for (const auto &[key, value] : expected.items())
        EXPECT_EQ(written.at(key), value) << key;
}

TEST(TempRangeDto, OverallRangeOfThePresentBoards)
{
    const auto overall = TempRangeDto::fromList({range(55, 70), std::nullopt, range(60, 72)});
    ASSERT_TRUE(overall);
    // Lowest min and highest max of the two present boards: min(55, 60) = 55 and max(70, 72) = 72.
    EXPECT_EQ(overall->toString(), "55~72");
    // The absent board is dropped, so an index into plates is not a board number.
    EXPECT_EQ(overall->plates, (std::vector{range(55, 70), range(60, 72)}));
    // a board whose values come reversed still widens the range
    EXPECT_EQ(TempRangeDto::fromList({range(80, 50)})->toString(), "50~80");
    EXPECT_EQ(TempRangeDto::fromList({std::nullopt, std::nullopt}), std::nullopt);
    EXPECT_EQ(TempRangeDto::fromList({}), std::nullopt);
}

TEST(TempRangeDto, RangeOfPlainValuesAndOrderByMax)
{
    EXPECT_EQ(TempRangeDto::fromIntList({70, 55, 61}), range(55, 70));
    EXPECT_EQ(TempRangeDto::fromIntList({}), std::nullopt);
    // The order looks at max alone: 72 against 72 is equal although the mins are 40 and 60.
    EXPECT_EQ(range(40, 72).compareTo(range(60, 72)), 0);
    EXPECT_EQ(range(40, 71).compareTo(range(60, 72)), -1);
}

TEST(FirmwareDto, AntminerBuildDateOnlyFromAWellShapedText)
{
    const struct {
        const char *text;
        QDateTime created;
    } dated[] = {
        {"Thu Feb 28 12:34:56 CST 2024", QDateTime(QDate(2024, 2, 28), QTime(12, 34, 56))},
        // A day below 10 is padded with a blank, as asctime writes it.
        {"Thu Feb  8 12:34:56 CST 2024", QDateTime(QDate(2024, 2, 8), QTime(12, 34, 56))},
        // A newer build names its day in the version (an S21's system information).
        {"FR-1.12(251009-S21)", QDateTime(QDate(2025, 10, 9), QTime(0, 0))},
    };
    for (const auto &[text, created] : dated) {
        const auto firmware = FirmwareDto::fromAntminerVersion(text);
        EXPECT_EQ(firmware.created, created) << text;
        // Equality of QDateTime compares instants, so the local time spec needs a check of its
        // own; CST in the text does not shift the clock time.
        EXPECT_EQ(firmware.created->timeSpec(), Qt::LocalTime);
    }
    // Each text misses the shape in one place: no zone, no seconds, an unknown month, 31 February,
    // letters for minutes, month 13 in 251309, no suffix after the digits, nothing at all.
    for (const char *text : {"Thu Feb 28 12:34:56 2024", "Thu Feb 28 12:34 CST 2024",
                             "Thu Foo 28 12:34:56 CST 2024", "Thu Feb 31 12:34:56 CST 2024",
                             "Thu Feb 28 12:xx:56 CST 2024", "FR-1.12(251309-S21)", "1.0.2.4(240229)", ""}) {
        const auto noDate = FirmwareDto::fromAntminerVersion(text);
        EXPECT_EQ(noDate.created, std::nullopt) << text;
        EXPECT_EQ(noDate.version, text);
        EXPECT_EQ(noDate.installType, "nand");
        EXPECT_EQ(noDate.name, std::nullopt);
    }
    EXPECT_EQ(Json(FirmwareDto{.created = QDateTime(QDate(2024, 2, 28), QTime(1, 2, 3), Qt::UTC)})["created"],
              "2024-02-28T01:02:03.000Z");
}

TEST(CoolingDto, FromSpeedsAndFromTheKelvoSummary)
{
    EXPECT_EQ(CoolingDto::fromRpmList(std::vector{3000, 3100}).fans,
              (std::vector<FanDto>{{3000, true}, {3100, true}}));
    // The dump is compared as text, so the key order counts too; no list at all gives null, not an
    // empty array.
    EXPECT_EQ(Json(CoolingDto::fromRpmList(std::nullopt)).dump(),
              R"({"fans":null,"coolingMode":null,"duty":null})");

    KelvoCoolingDto kelvo{.fanDuty = 60,
                          .fans = {{.id = 0, .rpm = 4000, .status = KelvoFanStatusDto::member("ok")},
                                   {.id = 1, .rpm = 0, .status = KelvoFanStatusDto::member("lost")},
                                   {.id = 2, .rpm = 10}},
                          .settings =
                              KelvoFanSettingsDto{.mode = {.name = KelvoFanModeDto::member("immersion")}}};
    // Status alone decides the flag: the third fan turns at 10 but has no status, so it is false.
    EXPECT_EQ(CoolingDto::fromKelvoSummary(kelvo),
              (CoolingDto{.fans = {{{4000, true}, {0, false}, {10, false}}},
                          .coolingMode = CoolingModeEnum::immers,
                          .duty = 60}));
    kelvo.settings.reset();
    EXPECT_EQ(CoolingDto::fromKelvoSummary(kelvo).coolingMode, std::nullopt);
}
