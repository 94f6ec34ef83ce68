/*
 * Pins how a device address is read from text, from a number and from JSON, and how two addresses
 * compare. Two table-driven suites pass each row's text to fromAddress, one expecting the parts it
 * reads and the other the key it raises. Separate tests then cover identity and ordering, range
 * checks on numbers, replacing the last octet, and the stored form.
 */
#include "../exceptions/log_capture.h"
#include "address_test_helpers.h"
#include "runtime/device_ip_address.h"

#include <QHash>
#include <gtest/gtest.h>

namespace address_tests {

struct AddressCase {
    const char *text;
    qint64 ipCode;
    const char *address;
    std::optional<int> port;
};

class AddressParsing : public testing::TestWithParam<AddressCase> { };

TEST_P(AddressParsing, ReadsCodeTextAndPort)
{
    const auto &c = GetParam();
    const auto ip = DeviceIpAddress::fromAddress(c.text);
    EXPECT_EQ(ip.ipCode(), c.ipCode);
    EXPECT_EQ(ip.address(), c.address);
    EXPECT_EQ(ip.port(), c.port);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, AddressParsing,
    testing::Values(AddressCase{"10.0.0.1", 0x0A000001, "10.0.0.1", std::nullopt},
                    AddressCase{"255.255.255.255", 0xFFFFFFFFLL, "255.255.255.255", std::nullopt},
                    // The text is kept as typed; the code is what identifies the device.
                    AddressCase{"010.0.0.1", 0x0A000001, "010.0.0.1", std::nullopt},
                    AddressCase{"10.0.0.1:4028", 0x0A000001, "10.0.0.1", 4028},
                    AddressCase{"10.0.0.1:0", 0x0A000001, "10.0.0.1", 0},
                    AddressCase{"10.0.0.1:65535", 0x0A000001, "10.0.0.1", 65535},
                    // A port that is no number is no port; pieces after a second ':' are ignored.
                    AddressCase{"10.0.0.1:abc", 0x0A000001, "10.0.0.1", std::nullopt},
                    AddressCase{"10.0.0.1:", 0x0A000001, "10.0.0.1", std::nullopt},
                    AddressCase{"10.0.0.1:80:90", 0x0A000001, "10.0.0.1", 80}));

struct RejectedCase {
    const char *text;
    const char *key;
};

class AddressRejection : public testing::TestWithParam<RejectedCase> { };

// fromAddress raises the key; tryParse reads the same texts as nothing and logs no error, as it
// is asked about texts that are often no address (the overview asks it on every hover).
TEST_P(AddressRejection, RaisesValidationKey)
{
    const auto &c = GetParam();
    EXPECT_EQ(validationKey([&] { DeviceIpAddress::fromAddress(c.text); }), c.key);
    LogCapture log;
    EXPECT_EQ(DeviceIpAddress::tryParse(c.text), std::nullopt);
    EXPECT_TRUE(log.events.empty());
}

// Twenty nines overflow a 64-bit integer, and both such rows must be refused rather than wrap
// round to a small number. As a port they must also be told apart from "abc", which is ignored and
// not refused.
INSTANTIATE_TEST_SUITE_P(
    Addresses, AddressRejection,
    testing::Values(RejectedCase{"10.0.0.256", "validation.farm.invalid_ip"},
                    RejectedCase{"10.0.0", "validation.farm.invalid_ip"},
                    RejectedCase{"10.0.0.1.5", "validation.farm.invalid_ip"},
                    RejectedCase{"10.0.x.1", "validation.farm.invalid_ip"},
                    RejectedCase{"", "validation.farm.invalid_ip"},
                    RejectedCase{"10.0.0.-1", "validation.farm.invalid_ip"},
                    RejectedCase{"10.0.0. 1", "validation.farm.invalid_ip"},
                    RejectedCase{"10.0.0.99999999999999999999", "validation.farm.invalid_ip"},
                    RejectedCase{"10.0.0.1:70000", "validation.farm.invalid_port"},
                    RejectedCase{"10.0.0.1:99999999999999999999", "validation.farm.invalid_port"},
                    // The address is checked before the port.
                    RejectedCase{"10.0.0.300:70000", "validation.farm.invalid_ip"}));

TEST(DeviceIpAddress, IdentityIsCodeAndPortNotText)
{
    const auto typed = DeviceIpAddress::fromAddress("010.0.0.1");
    const auto plain = DeviceIpAddress::fromAddress("10.0.0.1");
    const auto withPort = DeviceIpAddress::fromAddress("10.0.0.1:80");
    EXPECT_EQ(typed, plain);
    EXPECT_EQ(qHash(typed), qHash(plain));
    // Unequal here, yet compareTo gives 0 for the same pair below, so a result of 0 must not be
    // taken to mean the same device.
    EXPECT_FALSE(plain == withPort);
    // Ordering looks at ports only when both have one.
    EXPECT_EQ(plain.compareTo(withPort), 0);
    EXPECT_EQ(withPort.compareTo(DeviceIpAddress::fromAddress("10.0.0.1:81")), -1);
    EXPECT_EQ(DeviceIpAddress::fromAddress("10.0.0.2").compareTo(withPort), 1);
    // A port outweighs any address in the identity key.
    EXPECT_TRUE(withPort > DeviceIpAddress::fromAddress("10.0.0.9"));

    QHash<DeviceIpAddress, int> devices{{plain, 1}, {withPort, 2}};
    EXPECT_EQ(devices.value(typed), 1);
}

TEST(DeviceIpAddress, FromIpCodeValidatesAndWritesCanonicalText)
{
    const auto ip = DeviceIpAddress::fromIpCode(0xC0A80105, 4028);
    EXPECT_EQ(ip.toString(), "192.168.1.5:4028");
    // Every octet width, at both ends of the range.
    EXPECT_EQ(DeviceIpAddress::fromIpCode(0).toString(), "0.0.0.0");
    EXPECT_EQ(DeviceIpAddress::fromIpCode(0x0A096364).toString(), "10.9.99.100");
    EXPECT_EQ(DeviceIpAddress::fromIpCode(0xFFFFFFFF).toString(), "255.255.255.255");
    EXPECT_EQ(ip.octets(), (std::array<int, 4>{192, 168, 1, 5}));
    // One past the highest code; cut down to 32 bits it would pass as 0.0.0.0.
    EXPECT_EQ(validationKey([] { DeviceIpAddress::fromIpCode(0x100000000LL); }),
              "validation.farm.invalid_ip");
    EXPECT_EQ(validationKey([] { DeviceIpAddress::fromIpCode(-1); }), "validation.farm.invalid_ip");
    EXPECT_EQ(validationKey([] { DeviceIpAddress::fromIpCode(1, 65536); }), "validation.farm.invalid_port");
}

TEST(DeviceIpAddress, CopyWithOctetsKeepsNetworkAndDropsPort)
{
    const auto ip = DeviceIpAddress::fromAddress("10.1.2.3:80");
    EXPECT_EQ(ip.copyWithOctets(0).toString(), "10.1.2.0");
    EXPECT_EQ(validationKey([&] { ip.copyWithOctets(256); }), "validation.farm.invalid_ip");
    EXPECT_EQ(validationKey([&] { ip.copyWithOctets(-1); }), "validation.farm.invalid_ip");
}

TEST(DeviceIpAddress, JsonKeepsTheTextAndReadsTheCodeFromIt)
{
    const auto ip = DeviceIpAddress::fromAddress("010.0.0.1:80");
    EXPECT_EQ(ip.toJson().dump(), R"({"ipCode":167772161,"address":"010.0.0.1","port":80})");
    EXPECT_EQ(DeviceIpAddress::fromAddress("10.0.0.1").toJson().dump(),
              R"({"ipCode":167772161,"address":"10.0.0.1","port":null})");
    const auto reread = DeviceIpAddress::fromJson(ip.toJson());
    // Checked apart from the equality below, which would hold even if the leading zero were lost.
    EXPECT_EQ(reread.toString(), "010.0.0.1:80");
    EXPECT_EQ(reread, ip);

    // A stored code that disagrees with the text is not what gets scanned: the text is.
    const auto stored =
        DeviceIpAddress::fromJson(Json::parse(R"({"ipCode":134744072,"address":"10.0.0.5","port":null})"));
    EXPECT_EQ(stored.ipCode(), DeviceIpAddress::fromAddress("10.0.0.5").ipCode());
    EXPECT_EQ(stored.hostText(), "10.0.0.5");
    EXPECT_EQ(DeviceIpAddress::fromJson(Json::parse(R"({"address":"10.0.0.5"})")).ipCode(), stored.ipCode());

    const std::pair<const char *, const char *> refused[] = {
        {R"({"ipCode":1,"address":"odd","port":null})", "validation.farm.invalid_ip"},
        {R"({"ipCode":167772161,"address":"10.0.0.1:80","port":null})", "validation.farm.invalid_ip"},
        {R"({"ipCode":167772161,"address":"10.0.0.1","port":70000})", "validation.farm.invalid_port"},
    };
    for (const auto &[json, key] : refused)
        EXPECT_EQ(validationKey([&] { DeviceIpAddress::fromJson(Json::parse(json)); }), key) << json;
}

} // namespace address_tests
