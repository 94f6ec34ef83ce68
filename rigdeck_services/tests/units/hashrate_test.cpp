/*
 * Checks hashrates in two unit families, hashes and solutions per second: scaling, arithmetic,
 * comparison, text and JSON. Values of different units meet on a common giga scale, which sums,
 * equality, order and hash codes rest on. Because equality ignores the unit within a family, tests
 * that care about the unit compare unit and number separately.
 */
#include "models/hashrate/hashrate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using U = HrMeasureEnum;

// A value moves up a unit only while it is above 1000: exactly 1000 GH/s stays, 1000.5 becomes
// 1.0005 TH/s. Nothing moves down, negative values stay as they are, and the climb ends at the
// family's last unit, so 2e30 H/s becomes 2e6 YH/s and infinity stops there too.
TEST(Hashrate, NormalisesUpWithinItsFamilyOnly)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        Hashrate given;
        Hashrate expected;
    } cases[] = {
        {{1000, U::gHs}, {1000, U::gHs}},   {{1000.5, U::gHs}, {1.0005, U::tHs}},
        {{1500, U::mHs}, {1.5, U::gHs}},    {{0.5, U::tHs}, {0.5, U::tHs}},
        {{2e30, U::hs}, {2e6, U::yHs}},     {{5e29, U::sols}, {5e5, U::ySols}},
        {{2e6, U::ySols}, {2e6, U::ySols}}, {{-5000, U::gHs}, {-5000, U::gHs}},
        {{inf, U::kHs}, {inf, U::yHs}},
    };
    for (const auto &[given, expected] : cases) {
        const Hashrate normalised = given.toNormalized();
        EXPECT_EQ(normalised.unit, expected.unit) << given.toString().toStdString();
        EXPECT_DOUBLE_EQ(normalised.hashrate, expected.hashrate) << given.toString().toStdString();
    }
    // Kept out of the table because NaN equals nothing, itself included.
    EXPECT_TRUE(std::isnan(Hashrate{std::nan(""), U::gHs}.toNormalized().hashrate));
}

TEST(Hashrate, GigaAndTeraValues)
{
    EXPECT_DOUBLE_EQ(Hashrate({12.3, U::tHs}).valueInTerra(), 12.3);
    EXPECT_DOUBLE_EQ(Hashrate({12300, U::gHs}).valueInTerra(), 12.3);
    // The absolute value is in giga units: 5 H/s is 5e-9, and 2 TSol/s is 2000.
    EXPECT_DOUBLE_EQ(Hashrate({5, U::hs}).absoluteValue(), 5e-9);
    EXPECT_DOUBLE_EQ(Hashrate({2, U::tSols}).absoluteValue(), 2000);
}

TEST(Hashrate, SumsAndDifferencesAreGigaValuesOfTheOperandsFamily)
{
    // Results come in giga units whatever the operands had: 1 KSol/s twice is 2000 Sol/s, or 2e-6
    // GSol/s. An operand of zero does not decide the family, on either side.
    const struct {
        Hashrate result;
        Hashrate expected;
    } cases[] = {
        {Hashrate{1, U::tHs} - Hashrate{400, U::gHs}, {600, U::gHs}},
        {Hashrate{1, U::tHs} + Hashrate{1, U::tHs}, {2000, U::gHs}},
        {Hashrate{1, U::kSols} + Hashrate{1, U::kSols}, {2e-6, U::gSols}},
        // totals start from the zero in GH/s and stay in Sol/s for solution miners
        {Hashrate::zero() + Hashrate{5, U::tSols}, {5000, U::gSols}},
        {Hashrate{5, U::tSols} - Hashrate{0, U::kHs}, {5000, U::gSols}},
        // a total over both families has no unit of its own: plain giga sum in GH/s
        {Hashrate{1, U::gHs} + Hashrate{1, U::gSols}, {2, U::gHs}},
    };
    for (const auto &[result, expected] : cases) {
        EXPECT_EQ(result.unit, expected.unit) << result.toString().toStdString();
        EXPECT_DOUBLE_EQ(result.hashrate, expected.hashrate) << result.toString().toStdString();
    }
}

TEST(Hashrate, EqualityAndOrderByGigaValue)
{
    EXPECT_EQ(Hashrate({1, U::tHs}), Hashrate({1000, U::gHs}));
    // Equal values must share a hash code, or hashed containers would miss them.
    EXPECT_EQ(Hashrate({1, U::tHs}).hashCode(), Hashrate({1000, U::gHs}).hashCode());
    // Equal numbers of different families differ, except zero, which is the same in both.
    EXPECT_NE(Hashrate({1, U::gHs}), Hashrate({1, U::gSols}));
    EXPECT_EQ(Hashrate::zero(), Hashrate({0, U::mSols}));
    EXPECT_EQ(Hashrate({1, U::tHs}).compareTo({999, U::gHs}), 1);
    EXPECT_EQ(Hashrate({1, U::tHs}).compareTo({1000, U::gHs}), 0);
    // Order, unlike equality, looks at the giga value alone: 1 MH/s is 1e-3 and 1 KSol/s is 1e-6.
    EXPECT_EQ(Hashrate({1, U::mHs}).compareTo({1, U::kSols}), 1);
    // NaN sorts above even huge numbers, and infinity hashes to 0.
    EXPECT_EQ(Hashrate({std::nan(""), U::gHs}).compareTo({1e30, U::yHs}), 1);
    EXPECT_EQ(Hashrate({std::numeric_limits<double>::infinity(), U::gHs}).hashCode(), 0);
}

TEST(Hashrate, TextsKeepTrailingZeros)
{
    EXPECT_EQ(Hashrate({12.3456, U::tHs}).toString(), "12.35 TH/s");
    // The text keeps the unit as given; it does not normalise first.
    EXPECT_EQ(Hashrate({1500, U::mHs}).toString(), "1500.00 MH/s");
    EXPECT_EQ(Hashrate({2, U::kSols}).toStringAsFixed(0), "2 KSol/s");
}

TEST(HrMeasureEnum, TryParseIgnoresCaseButNotSpelling)
{
    EXPECT_EQ(tryParseHrMeasure("th/s"), U::tHs);
    EXPECT_EQ(tryParseHrMeasure("GH/s"), U::gHs);
    EXPECT_EQ(tryParseHrMeasure("ksol/S"), U::kSols);
    // The slash is required; only upper and lower case may vary.
    EXPECT_EQ(tryParseHrMeasure("THS"), std::nullopt);
    EXPECT_EQ(tryParseHrMeasure(""), std::nullopt);
}

TEST(Hashrate, JsonRoundTripsWithUnitTexts)
{
    const Json json = Hashrate{95.5, U::tHs};
    EXPECT_EQ(json.dump(), R"({"hashrate":95.5,"unit":"TH/s"})");
    const auto read = Json::parse(R"({"hashrate":3,"unit":"GSol/s"})").get<Hashrate>();
    EXPECT_EQ(read.hashrate, 3.0);
    EXPECT_EQ(read.unit, U::gSols);
    // A whole number is written as 3.0, yet a plain 3 is accepted when read, as above.
    EXPECT_EQ(Json(Hashrate{3, U::gHs}).dump(), R"({"hashrate":3.0,"unit":"GH/s"})");
}

TEST(Hashrate, JsonReadRejectsWrongNumbersAndUnits)
{
    // JSON is stricter than tryParseHrMeasure(): "th/s" is refused for its case, and so are a
    // number in quotes, a boolean and a missing field.
    for (const char *text :
         {R"({"hashrate":1,"unit":"th/s"})", R"({"hashrate":1})", R"({"hashrate":"1","unit":"TH/s"})",
          R"({"hashrate":true,"unit":"TH/s"})", R"({"unit":"TH/s"})"})
        EXPECT_THROW(Hashrate::fromJson(Json::parse(text)), std::invalid_argument) << text;
    try {
        Hashrate::fromJson(Json::parse(R"({"hashrate":1,"unit":"th/s"})"));
    } catch (const std::invalid_argument &error) {
        // The message lists the accepted unit texts.
        EXPECT_TRUE(QString(error.what()).contains("H/s, KH/s, MH/s")) << error.what();
    }
}
