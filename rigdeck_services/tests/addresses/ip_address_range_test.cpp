/*
 * Checks how IP address ranges are read from text, written back, indexed, compared and stored as
 * JSON. The text cases are tables: each row goes through one parameterised test body, so a new
 * notation needs only a new row. Parsing and printing are tied together by the second table, where
 * the text made from a range must parse to the same edges. The remaining tests build ranges from
 * text or from two addresses and look at their elements, their order and their JSON form.
 */
#include "address_test_helpers.h"
#include "models/farm/ip_address_range.h"

#include <gtest/gtest.h>

namespace address_tests {

// Goes through the constructor and not the parser, so the printing and ordering tests don't depend
// on how range text is read. The name is always left unset.
IpAddressRange range(const char *start, const char *end, bool isEnabled = true)
{
    return IpAddressRange(DeviceIpAddress::fromAddress(start), DeviceIpAddress::fromAddress(end),
                          std::nullopt, isEnabled);
}

// One row serves both outcomes: a row with a start address is compared edge by edge, and a row
// without one is compared by its error key alone.
struct ParseCase {
    const char *text;
    const char *start; // empty when the text is rejected with `error`
    const char *end;
    // Counts both edges, so a single address has length 1. It is 64 bits wide because the whole
    // IPv4 space holds 4294967296 addresses.
    qint64 length;
    const char *error;
};

class RangeParsing : public testing::TestWithParam<ParseCase> { };

TEST_P(RangeParsing, ReadsEdgesOrRejects)
{
    const auto &c = GetParam();
    // The first character decides the branch: an empty string starts with the terminating NUL,
    // which is false.
    if (*c.start) {
        const auto parsed = IpAddressRange::parse(c.text);
        EXPECT_EQ(parsed.start().toString(), c.start);
        EXPECT_EQ(parsed.end().toString(), c.end);
        EXPECT_EQ(parsed.length(), c.length);
        return;
    }
    // A bad text is tried both ways: parse must fail with the exact key, while tryParse must turn
    // the same failure into an empty optional.
    EXPECT_EQ(validationKey([&] { IpAddressRange::parse(c.text); }), c.error);
    EXPECT_EQ(IpAddressRange::tryParse(c.text), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, RangeParsing,
    testing::Values(ParseCase{"10.0.0.1-254", "10.0.0.1", "10.0.0.254", 254},
                    ParseCase{"10.0.0.1-1.20", "10.0.0.1", "10.0.1.20", 276},
                    ParseCase{"10.0.0.1~10.0.3.7", "10.0.0.1", "10.0.3.7", 775},
                    ParseCase{"10.0.0.1", "10.0.0.1", "10.0.0.1", 1},
                    ParseCase{"10.0.0.1:4028", "10.0.0.1:4028", "10.0.0.1:4028", 1},
                    ParseCase{"10.0.0.1:4028-4030", "10.0.0.1:4028", "10.0.0.1:4030", 3},
                    ParseCase{"10.0.0.1:80-10.0.0.9:80", "10.0.0.1:80", "10.0.0.9:80", 9},
                    // The short text of that fixed-port range reads back as the same range.
                    ParseCase{"10.0.0.1:80-9:80", "10.0.0.1:80", "10.0.0.9:80", 9},
                    // Foreman's notation is one contiguous run, not the product of the octet ranges.
                    ParseCase{"10.0.1-3.1-254", "10.0.1.1", "10.0.3.254", 766},
                    ParseCase{"192.168.1-2.1-254", "192.168.1.1", "192.168.2.254", 510},
                    ParseCase{"10.0.0.1-5-7", "10.0.0.1", "10.0.0.7", 7},
                    ParseCase{"0.0.0.0-255.255.255.255", "0.0.0.0", "255.255.255.255", 0x100000000LL},
                    ParseCase{"10.0.0.9-1", "", "", 0, "validation.farm.ip_range_reverse"},
                    ParseCase{"10.0.0.1-10.0.0.9:80", "", "", 0, "validation.farm.ip_range_mixed_type"},
                    ParseCase{"10.0.0.1:80-10.0.0.9:81", "", "", 0, "validation.farm.ip_range_mixed_type"},
                    // A port outweighs any address, so this one is reversed rather than mixed.
                    ParseCase{"10.0.0.1:80-10.0.0.9", "", "", 0, "validation.farm.ip_range_reverse"},
                    ParseCase{"10.0.0.1:0-10.0.0.9", "", "", 0, "validation.farm.ip_range_mixed_type"},
                    ParseCase{"10.0.0.1:4030-4028", "", "", 0, "validation.farm.ip_range_reverse"},
                    ParseCase{"10.0.0.1-1.2.3.4.5", "", "", 0, "validation.farm.ip_range"},
                    // An end with more groups than the start is a bad range too, not an index error.
                    ParseCase{"10-1.2.3.4", "", "", 0, "validation.farm.ip_range"},
                    ParseCase{"10.0.0", "", "", 0, "validation.farm.ip_range"},
                    ParseCase{"", "", "", 0, "validation.farm.ip_range"},
                    ParseCase{"10.0.0.1-", "", "", 0, "validation.farm.invalid_ip"},
                    ParseCase{"10.0.0.1-300", "", "", 0, "validation.farm.invalid_ip"},
                    ParseCase{"10.0.0.1:4028-70000", "", "", 0, "validation.farm.invalid_port"}));

struct TextCase {
    const char *start;
    const char *end;
    const char *text;
};

class RangeText : public testing::TestWithParam<TextCase> { };

TEST_P(RangeText, ShortTextReadsBackAsTheSameRange)
{
    const auto &c = GetParam();
    const auto original = range(c.start, c.end);
    EXPECT_EQ(original.toString(), c.text);
    // The second parse works on the produced text, not on the expected literal, so the round trip
    // holds even when the wording check above fails.
    const auto reread = IpAddressRange::parse(original.toString());
    EXPECT_EQ(reread.start(), original.start());
    EXPECT_EQ(reread.end(), original.end());
}

INSTANTIATE_TEST_SUITE_P(Ranges, RangeText,
                         testing::Values(TextCase{"10.0.0.1", "10.0.0.254", "10.0.0.1-254"},
                                         TextCase{"10.0.0.1", "10.0.3.7", "10.0.0.1-3.7"},
                                         TextCase{"10.0.0.5", "10.0.1.5", "10.0.0.5-1.5"},
                                         TextCase{"10.0.0.1", "11.0.0.1", "10.0.0.1-11.0.0.1"},
                                         TextCase{"10.0.0.1", "10.0.0.1", "10.0.0.1"},
                                         TextCase{"10.0.0.1:80", "10.0.0.1:80", "10.0.0.1:80"},
                                         TextCase{"10.0.0.1:4028", "10.0.0.1:4030", "10.0.0.1:4028-4030"},
                                         TextCase{"10.0.0.1:80", "10.0.0.9:80", "10.0.0.1:80-9:80"},
                                         TextCase{"10.0.0.1:80", "10.0.1.9:80", "10.0.0.1:80-1.9:80"}));

TEST(IpAddressRange, EnumeratesEachKindInAscendingOrder)
{
    const auto plain = IpAddressRange::parse("10.0.0.1-254");
    EXPECT_EQ(plain[0].toString(), "10.0.0.1");
    EXPECT_EQ(plain[253].toString(), "10.0.0.254");

    const auto fixedPort = IpAddressRange::parse("10.0.0.250:80-1.2:80");
    EXPECT_EQ(fixedPort.length(), 9);
    EXPECT_EQ(fixedPort.ipAt(6).toString(), "10.0.1.0:80");

    const auto ports = IpAddressRange::parse("10.0.0.1:4028-4030");
    EXPECT_EQ(ports.ipAt(2).toString(), "10.0.0.1:4030");

    // Valid indexes run from 0 to length - 1, so 254 is the first one past a range of 254
    // addresses. Negative indexes must throw as well.
    EXPECT_THROW(plain.ipAt(254), std::out_of_range);
    EXPECT_THROW(plain.ipAt(-1), std::out_of_range);
    EXPECT_THROW(ports.ipAt(3), std::out_of_range);
}

TEST(IpAddressRange, OrdersByStartThenEndWithDisabledRangesAsNothing)
{
    EXPECT_EQ(range("10.0.0.1", "10.0.0.5").compareTo(range("10.0.0.1", "10.0.0.9")), -1);
    EXPECT_EQ(range("10.0.0.2", "10.0.0.3").compareTo(range("10.0.0.1", "10.0.0.9")), 1);
    EXPECT_EQ(range("10.0.0.1", "10.0.0.5").compareTo(range("10.0.0.1", "10.0.0.5")), 0);
    // Two disabled ranges are equal whatever their addresses, and below, a disabled range sorts
    // under even the lowest enabled one, 0.0.0.0.
    EXPECT_EQ(range("10.0.0.1", "10.0.0.5", false).compareTo(range("192.168.0.1", "192.168.0.9", false)), 0);
    EXPECT_EQ(range("0.0.0.0", "0.0.0.1").compareTo(range("10.0.0.1", "10.0.0.5", false)), 1);
}

TEST(IpAddressRange, JsonRoundTripsAndValidatesStoredRanges)
{
    const IpAddressRange named(DeviceIpAddress::fromAddress("10.0.0.1"),
                               DeviceIpAddress::fromAddress("10.0.0.9"), QStringLiteral("Row A"), false);
    const Json json = named.toJson();
    // The comparison is on text, so the order of the keys counts too. The ipCode is the address as
    // one number: 10 * 16777216 + 1 = 167772161.
    EXPECT_EQ(json.dump(), R"({"name":"Row A","isEnabled":false,)"
                           R"("start":{"ipCode":167772161,"address":"10.0.0.1","port":null},)"
                           R"("end":{"ipCode":167772169,"address":"10.0.0.9","port":null}})");
    const auto reread = IpAddressRange::fromJson(json);
    EXPECT_EQ(reread.name(), "Row A");
    EXPECT_FALSE(reread.isEnabled());
    EXPECT_EQ(reread.end(), named.end());

    // Stored data may lack the flag or hold null for it. Both read as enabled, and only an
    // explicit false disables a range.
    Json withoutFlag = json;
    withoutFlag.erase("isEnabled");
    EXPECT_TRUE(IpAddressRange::fromJson(withoutFlag).isEnabled());
    withoutFlag["isEnabled"] = nullptr;
    EXPECT_TRUE(IpAddressRange::fromJson(withoutFlag).isEnabled());

    Json reversed = json;
    // The edges are swapped inside otherwise valid JSON, so the order of start and end is the only
    // thing that can cause the rejection.
    std::swap(reversed["start"], reversed["end"]);
    EXPECT_THROW(IpAddressRange::fromJson(reversed), ValidationException);
}

} // namespace address_tests
