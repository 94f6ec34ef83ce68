// What the window shows of a Kelvo device: the web page link with the session's token, and the
// firmware's release channel.

#include "device_api/device_apis/kelvo/kelvo_api_session.h"
#include "models/miner/miner_fields.h"
#include "repository/repositories/kelvo/kelvo_family.h"

#include <gtest/gtest.h>

namespace {

// Without a version the firmware is left unset, which is a different state from a firmware with an
// empty version. The rows with std::nullopt depend on that difference.
MinerFields kelvoRecord(const char *address, std::optional<QString> version)
{
    MinerFields miner(FirmwareVendorEnum::kelvo, DeviceIpAddress::fromAddress(QString::fromLatin1(address)),
                      0);
    if (version)
        miner.firmware = FirmwareDto{.version = std::move(version)};
    return miner;
}

TEST(KelvoFamily, TheWebPageLinkCarriesTheTokenFromFirmware126Alpha4On)
{
    const auto token = KelvoApiSession::fromToken(QStringLiteral("t0k3n"));
    const auto apiKey = KelvoApiSession::fromApiKey(QStringLiteral("key"));
    const ApiSession locked;
    // The session is held by reference, so the three sessions above must outlive the table; keep
    // them declared before it.
    struct Case {
        const char *address;
        std::optional<QString> version;
        const ApiSession &session;
        const char *link;
    };
    // Versions rank by semantic versioning. A release ranks above its own pre-releases, so 1.2.6
    // passes the 1.2.6-alpha4 limit. "alpha10" is one identifier with letters in it and is
    // compared as text: '1' sorts before '4', so alpha10 ranks below alpha4 and gets no token.
    const Case cases[] = {
        {"10.0.0.1", QStringLiteral("1.2.6-alpha4"), token, "http://10.0.0.1/?token=t0k3n"},
        {"10.0.0.1:8080", QStringLiteral("1.2.6"), token, "http://10.0.0.1:8080/?token=t0k3n"},
        {"10.0.0.1", QStringLiteral("1.4.0"), token, "http://10.0.0.1/?token=t0k3n"},
        {"10.0.0.1", QStringLiteral("1.2.6-alpha3"), token, "http://10.0.0.1"},
        {"10.0.0.1", QStringLiteral("1.2.6-alpha10"), token, "http://10.0.0.1"},
        {"10.0.0.1", QStringLiteral("1.2.5"), token, "http://10.0.0.1"},
        {"10.0.0.1", std::nullopt, token, "http://10.0.0.1"},             // read as 0.0.0
        {"10.0.0.1", QStringLiteral("2024.1"), token, "http://10.0.0.1"}, // no semantic version
        {"10.0.0.1", QStringLiteral("1.4.0"), apiKey, "http://10.0.0.1"}, // a key never goes into a link
        {"10.0.0.1", QStringLiteral("1.4.0"), locked, "http://10.0.0.1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version.value_or(QStringLiteral("(none)")).toStdString());
        // The whole link is compared, so the rows also pin that a port is kept and that a link
        // without a token has no trailing slash.
        EXPECT_EQ(kelvoDeviceFamily.webPage(kelvoRecord(c.address, c.version), c.session).toString(), c.link);
    }
}

TEST(KelvoFamily, TheFirmwareBadgeIsTheVersionsReleaseChannel)
{
    // The text after the hyphen names the channel, and a version without one counts as stable. A
    // record with no version is neutral: the reading as 0.0.0 that the link test relies on does
    // not make it stable here.
    const std::pair<std::optional<QString>, FirmwareBadge> cases[] = {
        {QStringLiteral("1.4.0"), FirmwareBadge::stable},
        {QStringLiteral("1.4.0-Stable.2"), FirmwareBadge::stable},
        {QStringLiteral("1.4.0-RC1"), FirmwareBadge::candidate},
        {QStringLiteral("1.4.0-alpha3"), FirmwareBadge::development},
        {std::nullopt, FirmwareBadge::neutral},
    };
    for (const auto &[version, badge] : cases)
        EXPECT_EQ(kelvoDeviceFamily.firmwareBadge(kelvoRecord("10.0.0.1", version)), badge)
            << version.value_or(QStringLiteral("(none)")).toStdString();
}

} // namespace
