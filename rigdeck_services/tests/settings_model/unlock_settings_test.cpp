#include "models/settings/settings_json.h"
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

TEST(UnlockMethod, AChangedPasswordKeepsTheEarlierOnesNewestFirstAndWithoutRepeats)
{
    const auto password = [](const char *text) {
        return UnlockMethod(UnlockTypeEnum::password, QString::fromLatin1(text));
    };
    using Passwords = std::vector<QString>;
    const struct {
        const char *what;
        UnlockMethod before;
        const char *changedTo;
        Passwords tried;
    } cases[] = {
        {"a first change", password("a"), "b", {"b", "a"}},
        {"a second one", password("a").withPasswordChangedTo("b"), "c", {"c", "b", "a"}},
        {"back to an earlier one", password("a").withPasswordChangedTo("b"), "a", {"a", "b"}},
        {"the same one", password("a"), "a", {"a"}},
        {"a method without a password", UnlockMethod::doNotUnlock(), "b", {"b"}},
        {"past the limit",
         password("a")
             .withPasswordChangedTo("b")
             .withPasswordChangedTo("c")
             .withPasswordChangedTo("d")
             .withPasswordChangedTo("e"),
         "f",
         {"f", "e", "d", "c", "b"}},
    };
    for (const auto &[what, before, changedTo, tried] : cases) {
        const UnlockMethod changed = before.withPasswordChangedTo(QString::fromLatin1(changedTo));
        EXPECT_EQ(changed.type, UnlockTypeEnum::password) << what;
        EXPECT_EQ(changed.passwordsToTry(), tried) << what;
    }
}

TEST(UnlockMethod, EarlierPasswordsAreWrittenOnlyWhenKeptAndReadBack)
{
    const UnlockMethod plain(UnlockTypeEnum::password, QStringLiteral("a"));
    EXPECT_EQ(plain.toJson().dump(), R"({"type":"password","password":"a","login":null})");
    EXPECT_EQ(UnlockMethod::fromJson(plain.toJson()), plain);

    const UnlockMethod changed = plain.withPasswordChangedTo(QStringLiteral("b"));
    EXPECT_EQ(changed.toJson().dump(),
              R"({"type":"password","password":"b","login":null,"formerPasswords":["a"]})");
    EXPECT_EQ(UnlockMethod::fromJson(changed.toJson()), changed);
    EXPECT_THROW(UnlockMethod::fromJson(Json::parse(R"({"type":"password","formerPasswords":["a",1]})")),
                 settings_json::ValueError);
    EXPECT_FALSE(UnlockMethod(UnlockTypeEnum::password, QString()).holdsSecret());
    UnlockMethod formerOnly(UnlockTypeEnum::password);
    formerOnly.formerPasswords = {QStringLiteral("a")};
    EXPECT_TRUE(formerOnly.holdsSecret());
}
