#include "models/settings/unlock_settings.h"

#include <gtest/gtest.h>

TEST(UnlockSettings, MergeWithoutOtherLeavesMissingVendorsEmptyAndKeepsOwnSwitch)
{
    const UnlockSettings own{.minersUnlock = {{FirmwareVendorEnum::mock, UnlockMethod::doNotUnlock()}}};

    const UnlockSettings alone = own.merge(std::nullopt);
    ASSERT_EQ(alone.minersUnlock.size(), 9u);
    EXPECT_EQ(alone.minersUnlock.at(FirmwareVendorEnum::mock), UnlockMethod::doNotUnlock());
    EXPECT_EQ(alone.minersUnlock.at(FirmwareVendorEnum::kelvo), std::nullopt);
    EXPECT_EQ(own.merge(UnlockSettings::defaults()).restoreCvitekFirmware, std::nullopt);
}

TEST(UnlockSettings, SkipUnknownFallsBackToTheDefaultsEntry)
{
    using Map = UnlockSettings::MinersUnlock;
    const std::pair<Map, bool> cases[] = {
        {Map{}, true},
        {Map{{FirmwareVendorEnum::unknown, std::nullopt}}, true},
        {Map{{FirmwareVendorEnum::unknown, UnlockMethod::doNotUnlock()}}, false},
    };
    for (const auto &[map, skips] : cases)
        EXPECT_EQ(UnlockSettings{.minersUnlock = map}.skipUnknown(), skips);
}

TEST(UnlockSettings, OlderVendorNamesReadAsTheirMembersAndWriteByMemberName)
{
    const UnlockSettings read = UnlockSettings::fromJson(
        Json::parse(R"({"minersUnlock":{"pelmora":{"type":"apiKey","password":"k"},"stockAntminer":null}})"));

    EXPECT_EQ(read.toJson().dump(),
              R"({"minersUnlock":{"kelvo":{"type":"apiKey","password":"k","login":null},"bitmain":null},)"
              R"("restoreCvitekFirmware":null})");
}
