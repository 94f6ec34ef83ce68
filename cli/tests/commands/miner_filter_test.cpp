/*
 * Checks which devices a command-line filter selects. device() and firmware() build a device with
 * just the values a test cares about, and matches() is asked directly. The cases cover how
 * spellings are compared, what a value the device does not report means for a filter, and how
 * several filters combine.
 */
#include "commands/cli_miner_filter.h"
#include "models/miner/miner_fields.h"

#include <gtest/gtest.h>

namespace {

// What a caller leaves out stays unknown, which is not the same as an empty text.
MinerFields device(std::optional<QString> model, std::optional<FirmwareDto> firmware = {},
                   std::optional<QString> platform = {},
                   FirmwareVendorEnum type = FirmwareVendorEnum::bitmain)
{
    MinerFields miner(type, DeviceIpAddress::fromAddress(QStringLiteral("10.0.0.1")), 0);
    miner.model = std::move(model);
    miner.firmware = std::move(firmware);
    miner.platform = std::move(platform);
    return miner;
}

// firmware({}) gives a firmware that is present but has no version, though it still has the
// install type "nand".
FirmwareDto firmware(std::optional<QString> version,
                     std::optional<QString> installType = QStringLiteral("nand"))
{
    return {.version = std::move(version), .installType = std::move(installType)};
}

TEST(CliMinerFilter, ModelIgnoresBlanksHyphensAndCase)
{
    // The filter has to occur within the model, not equal it: "s19" also selects "Antminer S19j
    // Pro#Stock".
    const CliMinerFilter s19{.model = QStringLiteral("s19")};
    EXPECT_TRUE(s19.matches(device(QStringLiteral("Antminer S19 Pro"))));
    EXPECT_TRUE(s19.matches(device(QStringLiteral("Antminer S19j Pro#Stock"))));
    EXPECT_FALSE(s19.matches(device(QStringLiteral("Antminer S21"))));
    // Without blanks, hyphens and case the filter becomes "s19xphydro", which is part of
    // "antminers19xphydro".
    const CliMinerFilter xpHydro{.model = QStringLiteral("s19xp-hydro")};
    EXPECT_TRUE(xpHydro.matches(device(QStringLiteral("Antminer S19 XP Hydro"))));
    EXPECT_TRUE(
        CliMinerFilter{.model = QStringLiteral("s21-imm")}.matches(device(QStringLiteral("S21 Imm"))));
}

// An including filter selects only devices whose value is known; the excluding version filter
// cannot exclude a device without a version.
TEST(CliMinerFilter, UnknownValuesFailIncludingFiltersOnly)
{
    // This device has no firmware at all; firmware({}) below covers a firmware without a version.
    // Both have to count as an unknown version.
    const MinerFields unknown = device(std::nullopt);
    EXPECT_FALSE(CliMinerFilter{.model = QStringLiteral("s19")}.matches(unknown));
    EXPECT_FALSE(CliMinerFilter{.installType = QStringLiteral("nand")}.matches(unknown));
    EXPECT_FALSE(CliMinerFilter{.platform = QStringLiteral("cv")}.matches(unknown));
    EXPECT_FALSE(CliMinerFilter{.includedFwVersion = QStringLiteral("1.0")}.matches(unknown));
    EXPECT_FALSE(
        CliMinerFilter{.includedFwVersion = QStringLiteral("1.0")}.matches(device({}, firmware({}))));
    EXPECT_TRUE(CliMinerFilter{.excludedFwVersion = QStringLiteral("1.0")}.matches(unknown));
    EXPECT_TRUE(CliMinerFilter{.excludedFwVersion = QStringLiteral("1.0")}.matches(device({}, firmware({}))));
    EXPECT_TRUE(CliMinerFilter{}.matches(unknown));
}

TEST(CliMinerFilter, EveryGivenFilterMustPass)
{
    const MinerFields miner = device(QStringLiteral("Antminer S19"), firmware(QStringLiteral("1.0.0-Alpha")),
                                     QStringLiteral("CV"), FirmwareVendorEnum::microBt);
    // The extra parentheses are needed because the macro would take the commas between the braces
    // as separators of its arguments. Case is ignored in the version and the platform, and
    // "micro-bt" names the type microBt.
    EXPECT_TRUE((CliMinerFilter{.platform = QStringLiteral("cv"),
                                .installType = QStringLiteral("nand"),
                                .fwType = QStringLiteral("micro-bt"),
                                .includedFwVersion = QStringLiteral("1.0.0-ALPHA")})
                    .matches(miner));
    EXPECT_FALSE(CliMinerFilter{.fwType = QStringLiteral("bitmain")}.matches(miner));
    EXPECT_FALSE(CliMinerFilter{.installType = QStringLiteral("sd")}.matches(miner));
    // Excluding "1.0.0" also rejects "1.0.0-Alpha", so the version need not be equal to be
    // excluded.
    EXPECT_FALSE(CliMinerFilter{.excludedFwVersion = QStringLiteral("1.0.0")}.matches(miner));
    // The platform fits and the model does not; one failing filter is enough.
    EXPECT_FALSE(
        (CliMinerFilter{.platform = QStringLiteral("cv"), .model = QStringLiteral("s21")}.matches(miner)));
}

} // namespace
