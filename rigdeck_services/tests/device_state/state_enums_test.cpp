/*
 * Pins down the texts that stand for the firmware vendor, miner state, chain state and cooling
 * mode enums. Reading is strict for vendors and miner states, where an unmatched text throws, and
 * lenient for cooling modes, where it gives an empty optional. Writing yields one fixed text for a
 * value, whichever accepted name was read.
 */
#include "dto/miner/common/chain_state_enum.h"
#include "dto/miner/common/cooling_mode_enum.h"
#include "dto/miner/common/miner_state_enum.h"
#include "models/common/firmware_vendor_enum.h"

#include <gtest/gtest.h>

TEST(FirmwareVendorEnum, ReadsMemberNamesAndOtherNamesExactly)
{
    // Several texts may lead to one member: pelmora and kelvo both give kelvo, stockAntminer and
    // bitmain both give bitmain.
    const std::vector<std::pair<const char *, FirmwareVendorEnum>> cases{
        {"unknown", FirmwareVendorEnum::unknown},
        {"kelvo", FirmwareVendorEnum::kelvo},
        {"pelmora", FirmwareVendorEnum::kelvo},
        {"bitmain", FirmwareVendorEnum::bitmain},
        {"stockAntminer", FirmwareVendorEnum::bitmain},
        {"avalon", FirmwareVendorEnum::canaan},
        {"whatsMiner", FirmwareVendorEnum::microBt},
        {"microBt", FirmwareVendorEnum::microBt},
        {"mock", FirmwareVendorEnum::mock},
    };
    for (const auto &[text, vendor] : cases) {
        EXPECT_EQ(firmwareVendorFromJson(text), vendor) << text;
        EXPECT_EQ(Json(text).get<FirmwareVendorEnum>(), vendor) << text;
    }
    // Writing uses the member name, so a value read as whatsMiner goes back out as microBt.
    EXPECT_EQ(Json(FirmwareVendorEnum::microBt), "microBt");
}

TEST(FirmwareVendorEnum, UnknownTextFailsListingQualifiedMembers)
{
    try {
        // Differs from the accepted whatsMiner in its first letter alone, which shows that case
        // counts.
        firmwareVendorFromJson("WhatsMiner");
        FAIL() << "no error";
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(),
                     "`WhatsMiner` is not one of the supported values: FirmwareVendorEnum.unknown, "
                     "FirmwareVendorEnum.kelvo, FirmwareVendorEnum.bitmain, FirmwareVendorEnum.canaan, "
                     "FirmwareVendorEnum.microBt, FirmwareVendorEnum.luxor, FirmwareVendorEnum.braiins, "
                     "FirmwareVendorEnum.auradine, FirmwareVendorEnum.mock");
    }
    EXPECT_THROW(Json("WhatsMiner").get<FirmwareVendorEnum>(), std::invalid_argument);
}

TEST(MinerStateEnum, JsonUsesHyphenatedTextsAndLabelsArePlainEnglish)
{
    EXPECT_EQ(Json(MinerStateEnum::autoTuning), "auto-tuning");
    EXPECT_EQ(Json("shutting-down").get<MinerStateEnum>(), MinerStateEnum::shuttingDown);
    EXPECT_THROW(Json("auto_tuning").get<MinerStateEnum>(), std::invalid_argument);
    // The member name and the JSON text differ here: autoTuning against auto-tuning.
    EXPECT_STREQ(enumName(MinerStateEnum::autoTuning), "autoTuning");
    EXPECT_EQ(label(MinerStateEnum::shuttingDown), "Shutting down");
    EXPECT_EQ(label(MinerStateEnum::offline), "Offline");
}

TEST(ChainStateEnum, MarksWorkingChainsWithV)
{
    // A stopped chain still gets V; an unknown one is marked like a failed one.
    EXPECT_EQ(mark(ChainStateEnum::stopped), "V");
    EXPECT_EQ(mark(ChainStateEnum::failure), "X");
    EXPECT_EQ(mark(ChainStateEnum::unknown), "X");
    EXPECT_EQ(Json(ChainStateEnum::disconnected), "disconnected");
}

TEST(CoolingModeEnum, TryParseIgnoresCaseAndKnowsTheLongImmersionName)
{
    const std::vector<std::pair<const char *, std::optional<CoolingModeEnum>>> cases{
        {"Immersion", CoolingModeEnum::immers},
        {"immers", CoolingModeEnum::immers},
        {"AUTO", CoolingModeEnum::auto_},
        {"manual", CoolingModeEnum::manual},
        {"hydro", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[text, mode] : cases)
        EXPECT_EQ(tryParseCoolingMode(text), mode) << text;
    // The underscore keeps the member clear of the C++ keyword auto and does not reach the JSON.
    EXPECT_EQ(Json(CoolingModeEnum::auto_), "auto");
}
