/*
 * Checks power values: scaling to larger units, text, arithmetic in watts and JSON. Sums and
 * comparisons go through watts, so operands may have different units.
 */
#include "models/power/power.h"

#include <gtest/gtest.h>

using P = PowerMeasureEnum;

TEST(Power, NormalisesUpToTheLastUnit)
{
    // 2,500,000 W is divided by 1000 twice, giving 2.5 MW. Exactly 1000 W stays in watts, and 3e30
    // W stops at the last unit with 3e6 left.
    const Power megawatts = Power{2500000, P::w}.toNormalized();
    EXPECT_EQ(megawatts.unit, P::mW);
    EXPECT_DOUBLE_EQ(megawatts.power, 2.5);
    EXPECT_EQ(megawatts.toString(), "2.5 MW");
    EXPECT_EQ(Power({1000, P::w}).toNormalized().unit, P::w);
    const Power huge = Power{3e30, P::w}.toNormalized();
    EXPECT_EQ(huge.unit, P::yW);
    EXPECT_DOUBLE_EQ(huge.power, 3e6);
}

TEST(Power, TextsDropTrailingFractionZerosOnly)
{
    // Rounding comes first, then zeros after the point are dropped: 2.999 becomes 3.00 and then 3.
    // The zeros of 100 must stay, also with no digits after the point.
    const struct {
        Power power;
        int digits;
        const char *text;
    } cases[] = {
        {{3250, P::w}, 2, "3250 W"}, {{3250.5, P::w}, 2, "3250.5 W"}, {{3.25, P::kW}, 2, "3.25 kW"},
        {{3.1, P::w}, 6, "3.1 W"},   {{0, P::w}, 2, "0 W"},           {{100, P::w}, 2, "100 W"},
        {{100, P::w}, 0, "100 W"},   {{2.999, P::w}, 2, "3 W"},
    };
    for (const auto &[power, digits, text] : cases)
        EXPECT_EQ(power.toStringAsFixed(digits), text);
}

TEST(Power, ArithmeticAndEqualityInWatts)
{
    const Power sum = Power{1, P::kW} + Power{500, P::w};
    EXPECT_EQ(sum.unit, P::w);
    EXPECT_DOUBLE_EQ(sum.power, 1500);
    EXPECT_DOUBLE_EQ((Power{1, P::kW} - Power{1.5, P::kW}).power, -500);
    EXPECT_EQ(Power({1, P::kW}), Power({1000, P::w}));
    // Hashed by the value in watts, so 1 kW and 1000 W agree.
    EXPECT_EQ(Power({1, P::kW}).hashCode(), 1000);
    EXPECT_EQ(Power({1, P::mW}).compareTo({999, P::kW}), 1);
}

TEST(Power, JsonRoundTripsWithUnitTexts)
{
    const Json json = Power{3.25, P::kW};
    // JSON spells the unit KW while the display text says kW; reading accepts only the JSON
    // spelling, as the refusal below shows.
    EXPECT_EQ(json.dump(), R"({"power":3.25,"unit":"KW"})");
    const auto read = json.get<Power>();
    EXPECT_EQ(read.unit, P::kW);
    EXPECT_EQ(read.power, 3.25);
    EXPECT_THROW(Power::fromJson(Json::parse(R"({"power":1,"unit":"kW"})")), std::invalid_argument);
    EXPECT_THROW(Power::fromJson(Json::parse(R"({"power":null,"unit":"W"})")), std::invalid_argument);
}
