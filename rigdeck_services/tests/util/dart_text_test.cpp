/*
 * Pins text conversions to the forms Dart gives: durations, doubles with fixed or shortest digits,
 * and the parsing of integers and doubles. Each test walks a table of inputs and exact expected
 * results, printing the text of a row that fails. Failed parsing is an empty optional, while a
 * digit count out of range throws. What equality cannot tell, such as the sign of zero or a NaN,
 * is checked apart from the tables.
 */
#include "util/dart_text.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace std::chrono;
using namespace dart_text;

TEST(DartText, DurationToString)
{
    // Hours are neither padded nor wrapped into days, and one minus sign stands before the whole
    // text. The last row's magnitude is 2^63 microseconds, one more than a qint64 holds, so
    // negating the count as a qint64 would overflow.
    const std::vector<std::pair<microseconds, QString>> cases = {
        {1h + 2min + 3s + 4us, "1:02:03.000004"},
        {-1s, "-0:00:01.000000"},
        {0us, "0:00:00.000000"},
        {25h, "25:00:00.000000"},
        {-(1h + 30min + 500ms), "-1:30:00.500000"},
        {microseconds(std::numeric_limits<qint64>::min()), "-2562047788:00:54.775808"},
    };
    for (const auto &[duration, text] : cases)
        EXPECT_EQ(durationToString(duration), text) << text.toStdString();
}

TEST(DartText, ToStringAsFixed)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Rounding goes by the exact binary value, not by the decimal literal. True ties go away from
    // zero: 2.5 gives 3, where rounding half to even would give 2. A negative value that rounds to
    // zero keeps its minus sign. From 1e21 on the digit count is ignored and the shortest exponent
    // form is written, while 9.99e20 still gets all its digits.
    const std::vector<std::tuple<double, int, QString>> cases = {
        {0.125, 2, "0.13"}, // exactly half: away from zero
        {2.675, 2, "2.67"}, // stored just below 2.675
        {1.005, 2, "1.00"}, // stored just below 1.005
        {-0.001, 2, "-0.00"},
        {-0.0, 1, "-0.0"},
        {-0.125, 2, "-0.13"},
        {0.5, 0, "1"},
        {2.5, 0, "3"},
        {5.25, 0, "5"},
        {9.995, 2, "9.99"},
        {9.9951, 2, "10.00"}, // carry into a new integer digit
        {1.0, 3, "1.000"},
        {4321.12345678, 5, "4321.12346"},
        {123456789012345.0, 3, "123456789012345.000"},
        {0.1, 20, "0.10000000000000000555"},
        {0.000244140625, 11, "0.00024414063"},                // 2^-12: a tie twelve places in, rounded up
        {5e-324, 20, "0.00000000000000000000"},               // the smallest double, 1074 places in
        {1152921504606846976.0, 2, "1152921504606846976.00"}, // 2^60
        {999999999999999999999.0, 2, "1e+21"},                // that literal is 1e21 as a double
        {1.5e21, 2, "1.5e+21"},
        {-1e300, 2, "-1e+300"},
        {9.99e20, 0, "999000000000000000000"},
        {std::nan(""), 2, "NaN"},
        {inf, 2, "Infinity"},
        {-inf, 2, "-Infinity"},
    };
    for (const auto &[value, digits, text] : cases)
        EXPECT_EQ(toStringAsFixed(value, digits), text) << text.toStdString();
    // The table above uses 0 and 20 digits, the two ends of the range; 21 is the first count
    // refused.
    EXPECT_THROW(toStringAsFixed(1.0, 21), std::out_of_range);
}

TEST(DartText, DoubleToString)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The digits are the fewest that read back as the same double, so 0.1 + 0.2 needs seventeen.
    // Whole values keep ".0". The exponent form starts at 1e21 upwards and below 0.000001
    // downwards.
    const std::vector<std::pair<double, QString>> cases = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {3250.0, "3250.0"},
        {2.8, "2.8"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-1.5, "-1.5"},
        {0.000001, "0.000001"},
        {1.25e-7, "1.25e-7"},
        {1e20, "100000000000000000000.0"},
        {1e21, "1e+21"},
        {-1.5e300, "-1.5e+300"},
        {std::nan(""), "NaN"},
        {inf, "Infinity"},
        {-inf, "-Infinity"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(doubleToString(value), text) << text.toStdString();
}

TEST(DartText, IntTryParse)
{
    constexpr auto min = std::numeric_limits<qint64>::min();
    constexpr auto max = std::numeric_limits<qint64>::max();
    // Decimal text must fit the signed range, but hexadecimal may fill all 64 bits and is then
    // read as two's complement, so sixteen f digits give -1. Behind a minus sign the magnitude may
    // reach 2^63 and no further. Surrounding white space is dropped, including the non-ASCII
    // kinds, but none may stand after the sign.
    const std::vector<std::pair<QString, std::optional<qint64>>> cases = {
        {"42", 42},
        {"-42", -42},
        {"+7", 7},
        {"007", 7},
        {"-0", 0},
        {" \t12\n", 12},
        {QString::fromUtf16(u"\u00a012\u3000\ufeff"), 12},
        {"0x1F", 31},
        {"0X1f", 31},
        {"-0x10", -16},
        {" +0xff ", 255},
        {"9223372036854775807", max},
        {"-9223372036854775808", min},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"0x7fffffffffffffff", max},
        {"0x8000000000000000", min}, // hexadecimal may use the sign bit
        {"0xffffffffffffffff", -1},
        {"0x10000000000000000", std::nullopt},
        {"-0x8000000000000000", min},
        {"-0x8000000000000001", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"0x", std::nullopt},
        {"1f", std::nullopt},
        {"1 2", std::nullopt},
        {"- 1", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {"0b101", std::nullopt},
        {QString::fromUtf16(u"\u0663"), std::nullopt}, // a non-ASCII digit
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(intTryParse(text), value) << text.toStdString();
}

TEST(DartText, DoubleTryParse)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Digits may be missing on one side of the point but not on both, and an exponent needs at
    // least one digit. Too large a number becomes infinity and too small a one becomes zero;
    // neither is a failure.
    const std::vector<std::pair<QString, std::optional<double>>> cases = {
        {"3.14", 3.14},
        {QString::fromUtf16(u"  3.14 \u00a0"), 3.14},
        {"0.", 0.0},
        {".5", 0.5},
        {"-1.e3", -1000.0},
        {"1234E+7", 1234e7},
        {"+.12e-9", 0.12e-9},
        {"42", 42.0},
        {"Infinity", inf},
        {"-Infinity", -inf},
        {"1e400", inf},
        {"-1e-400", -0.0},
        {"", std::nullopt},
        {".", std::nullopt},
        {"e5", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"1,5", std::nullopt},
        {"1.5 GH", std::nullopt},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(doubleTryParse(text), value) << text.toStdString();
    // -0.0 equals 0.0, so the row in the table would pass with the sign lost. NaN equals nothing,
    // itself included, so it cannot be a row at all.
    EXPECT_TRUE(std::signbit(*doubleTryParse(u"-1e-400")));
    EXPECT_TRUE(std::isnan(*doubleTryParse(u"-NaN")));
    EXPECT_TRUE(std::isnan(*doubleTryParse(u"NaN")));
    EXPECT_EQ(doubleTryParse(u"nan"), std::nullopt);
}
