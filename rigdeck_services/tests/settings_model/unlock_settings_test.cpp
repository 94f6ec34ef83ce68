/*
 * Checks the stored unlock choices per firmware vendor and the password history behind them. An
 * `UnlockMethod` holds a current password and the former ones, each with the set of devices it
 * last opened. `noteOpened` and `withPasswordChangedTo` update those sets, and `passwordsToTry`
 * derives from them the order of logins for one device. `DeviceAddressSet` stores such a set as
 * runs of neighbouring addresses, and the JSON forms must read back to equal values.
 */
#include "models/settings/settings_json.h"
#include "models/settings/unlock_settings.h"

#include <gtest/gtest.h>

TEST(UnlockSettings, MergeWithoutOtherLeavesMissingVendorsEmptyAndKeepsOwnSwitch)
{
    const UnlockSettings own{.minersUnlock = {{FirmwareVendorEnum::mock, UnlockMethod::doNotUnlock()}}};

    const UnlockSettings alone = own.merge(std::nullopt);
    // The merge gives each of the nine vendors an entry even with nothing to merge with; the size
    // is asserted first because `at` throws for a missing vendor.
    ASSERT_EQ(alone.minersUnlock.size(), 9u);
    EXPECT_EQ(alone.minersUnlock.at(FirmwareVendorEnum::mock), UnlockMethod::doNotUnlock());
    EXPECT_EQ(alone.minersUnlock.at(FirmwareVendorEnum::kelvo), std::nullopt);
    // The switch is not filled in from the other settings: unset here, it stays unset even when
    // merged with the defaults.
    EXPECT_EQ(own.merge(UnlockSettings::defaults()).restoreCvitekFirmware, std::nullopt);
}

TEST(UnlockSettings, SkipUnknownFallsBackToTheDefaultsEntry)
{
    using Map = UnlockSettings::MinersUnlock;
    // A missing entry and a null one both fall back to the default, which skips. Only a method set
    // explicitly turns skipping off, and `doNotUnlock` counts as one.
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

    // `pelmora` is read as `kelvo` and `stockAntminer` as `bitmain`. Comparing the dumped text
    // also pins the order of the keys and that an absent login is written as null.
    EXPECT_EQ(read.toJson().dump(),
              R"({"minersUnlock":{"kelvo":{"type":"apiKey","password":"k","login":null},"bitmain":null},)"
              R"("restoreCvitekFirmware":null})");
}

namespace {

UnlockMethod passwordLogin(const char *text)
{
    return UnlockMethod(UnlockTypeEnum::password, QString::fromLatin1(text));
}

DeviceIpAddress device(const char *address)
{
    return DeviceIpAddress::fromAddress(QString::fromLatin1(address));
}

using Passwords = std::vector<QString>;

} // namespace

TEST(UnlockMethod, AChangedPasswordKeepsTheEarlierOnesNewestFirstHoweverMany)
{
    // Going back to an earlier password moves it to the front instead of listing it twice: "b"
    // with "a" before it, changed to "a", gives a, b. Changing to the current password adds
    // nothing, and a method without a password leaves no former entry behind.
    const struct {
        const char *what;
        UnlockMethod before;
        const char *changedTo;
        Passwords tried;
    } cases[] = {
        {"a first change", passwordLogin("a"), "b", {"b", "a"}},
        {"a second one", passwordLogin("a").withPasswordChangedTo("b"), "c", {"c", "b", "a"}},
        {"back to an earlier one", passwordLogin("a").withPasswordChangedTo("b"), "a", {"a", "b"}},
        {"the same one", passwordLogin("a"), "a", {"a"}},
        {"a method without a password", UnlockMethod::doNotUnlock(), "b", {"b"}},
        {"five before",
         passwordLogin("a")
             .withPasswordChangedTo("b")
             .withPasswordChangedTo("c")
             .withPasswordChangedTo("d")
             .withPasswordChangedTo("e"),
         "f",
         {"f", "e", "d", "c", "b", "a"}},
    };
    for (const auto &[what, before, changedTo, tried] : cases) {
        const UnlockMethod changed = before.withPasswordChangedTo(QString::fromLatin1(changedTo));
        EXPECT_EQ(changed.type, UnlockTypeEnum::password) << what;
        // No device has been noted as opened in these cases, so the order is purely newest first.
        EXPECT_EQ(changed.passwordsToTry(device("10.0.0.1")), tried) << what;
    }
}

// Five devices change one by one while four keep the first password: every password stays as
// long as a device opens with it, each device is tried with its own first, and a password goes
// once its last device opened with another.
TEST(UnlockMethod, APasswordStaysWhileADeviceOpensWithItAndEachDeviceTriesItsOwnFirst)
{
    UnlockMethod method = passwordLogin("p0");
    for (const char *address : {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5", "10.0.0.6",
                                "10.0.0.7", "10.0.0.8", "10.0.0.9"})
        EXPECT_TRUE(method.noteOpened(device(address), QStringLiteral("p0")));
    // The result tells whether anything changed: false for a device already noted under that
    // password, and false for a password the method does not keep, which is not added.
    EXPECT_FALSE(method.noteOpened(device("10.0.0.1"), QStringLiteral("p0")));
    EXPECT_FALSE(method.noteOpened(device("10.0.0.1"), QStringLiteral("typed once")));
    const char *changed[] = {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5"};
    for (int step = 1; step <= 5; ++step)
        method = method.withPasswordChangedTo(QStringLiteral("p%1").arg(step), {device(changed[step - 1])});

    const Passwords all{"p5", "p4", "p3", "p2", "p1", "p0"};
    EXPECT_EQ(method.passwordsToTry(device("10.0.0.7")), (Passwords{"p0", "p5", "p4", "p3", "p2", "p1"}));
    EXPECT_EQ(method.passwordsToTry(device("10.0.0.2")), (Passwords{"p2", "p5", "p4", "p3", "p1", "p0"}));
    EXPECT_EQ(method.passwordsToTry(device("10.0.0.5")), all);
    EXPECT_EQ(method.passwordsToTry(device("10.9.9.9")), all) << "a device not known";

    // The password typed anew keeps them all: each still opens a device.
    EXPECT_EQ(method.withPasswordTyped(QStringLiteral("p0")).passwordsToTry(device("10.9.9.9")),
              (Passwords{"p0", "p5", "p4", "p3", "p2", "p1"}));
    // p2 opened its only device, which now opens with p5: p2 goes.
    EXPECT_TRUE(method.noteOpened(device("10.0.0.2"), QStringLiteral("p5")));
    EXPECT_EQ(method.passwordsToTry(device("10.0.0.2")), (Passwords{"p5", "p4", "p3", "p1", "p0"}));
    // The stored form reads back as it was.
    EXPECT_EQ(UnlockMethod::fromJson(method.toJson()), method);
    EXPECT_EQ(method.toJson()["openedDevices"].dump(),
              R"([["10.0.0.2","10.0.0.5"],["10.0.0.4"],["10.0.0.3"],["10.0.0.1"],["10.0.0.6-10.0.0.9"]])");
}

TEST(UnlockMethod, LoginsToOneDeviceAreBoundedWhateverIsKept)
{
    UnlockMethod method = passwordLogin("p0");
    method.noteOpened(device("10.0.0.20"), QStringLiteral("p0"));
    for (int step = 1; step <= 12; ++step)
        method = method.withPasswordChangedTo(QStringLiteral("p%1").arg(step),
                                              {DeviceIpAddress::fromIpCode(0x0A000000 + step)});
    ASSERT_EQ(method.formerPasswords.size(), 12u);
    // The limit bounds the logins tried, not the passwords kept. p0 is the oldest and would come
    // last, so the device's own password has to be put in front before the list is cut.
    const Passwords known = method.passwordsToTry(device("10.0.0.20"));
    ASSERT_EQ(known.size(), UnlockMethod::maxLoginsPerDevice);
    EXPECT_EQ(known.front(), "p0");
    EXPECT_EQ(method.passwordsToTry(device("10.9.9.9")).size(), UnlockMethod::maxLoginsPerDevice);
}

TEST(UnlockMethod, EarlierPasswordsAreWrittenOnlyWhenKeptAndOlderFormsReadBack)
{
    const UnlockMethod plain(UnlockTypeEnum::password, QStringLiteral("a"));
    // `formerPasswords` and `openedDevices` are left out while there is nothing in them, so a
    // plain method keeps the short form.
    EXPECT_EQ(plain.toJson().dump(), R"({"type":"password","password":"a","login":null})");
    EXPECT_EQ(UnlockMethod::fromJson(plain.toJson()), plain);

    const UnlockMethod changed = plain.withPasswordChangedTo(QStringLiteral("b"));
    EXPECT_EQ(changed.toJson().dump(),
              R"({"type":"password","password":"b","login":null,"formerPasswords":["a"]})");
    EXPECT_EQ(UnlockMethod::fromJson(changed.toJson()), changed);
    // Devices known for some passwords only: the others are read as nothing known.
    const UnlockMethod partly = UnlockMethod::fromJson(Json::parse(
        R"({"type":"password","password":"c","formerPasswords":["b","a"],"openedDevices":[[],["10.0.0.1"]]})"));
    EXPECT_EQ(partly.passwordsToTry(device("10.0.0.1")), (Passwords{"b", "c", "a"}));
    // A former password that is no text, an object in place of the list, and an address part above
    // 255 each fail the whole method instead of being passed over.
    for (const char *damaged :
         {R"({"type":"password","formerPasswords":["a",1]})", R"({"type":"password","openedDevices":{}})",
          R"({"type":"password","openedDevices":[["10.0.0.1-10.0.0.300"]]})"})
        EXPECT_THROW(UnlockMethod::fromJson(Json::parse(damaged)), settings_json::ValueError) << damaged;
    EXPECT_FALSE(UnlockMethod(UnlockTypeEnum::password, QString()).holdsSecret());
    UnlockMethod formerOnly(UnlockTypeEnum::password);
    formerOnly.formerPasswords = {{.password = QStringLiteral("a"), .openedDevices = {}}};
    // A former password is a secret too, even when no current one is set.
    EXPECT_TRUE(formerOnly.holdsSecret());
}

TEST(DeviceAddressSet, KeepsRunsOfNeighboursOfOnePortAndStoresThem)
{
    DeviceAddressSet set;
    for (const char *address : {"10.0.0.3", "10.0.0.1", "10.0.0.2", "10.0.0.9", "10.0.0.4:80", "10.0.0.5:80",
                                "10.0.0.6:81", "10.0.0.255", "10.0.1.0"})
        set.insert(device(address));
    EXPECT_EQ(
        set.toJson().dump(),
        R"(["10.0.0.1-10.0.0.3","10.0.0.9","10.0.0.255-10.0.1.0","10.0.0.4:80-10.0.0.5:80","10.0.0.6:81"])");
    EXPECT_TRUE(set.contains(device("10.0.0.2")));
    EXPECT_FALSE(set.contains(device("10.0.0.2:80")));
    EXPECT_TRUE(set.erase(device("10.0.0.2")));
    EXPECT_FALSE(set.erase(device("10.0.0.2")));
    EXPECT_FALSE(set.contains(device("10.0.0.2")));
    EXPECT_TRUE(set.contains(device("10.0.0.3")));
    EXPECT_EQ(DeviceAddressSet::fromJson(set.toJson()), set);
    // In turn: a run that goes backwards, ends with different ports, no address at all, a run with
    // three ends, an entry that is no text, and a text instead of a list.
    for (const char *damaged : {R"(["10.0.0.5-10.0.0.1"])", R"(["10.0.0.1:80-10.0.0.2"])", R"(["a"])",
                                R"(["10.0.0.1-10.0.0.2-10.0.0.3"])", R"([1])", R"("10.0.0.1")"})
        EXPECT_THROW(DeviceAddressSet::fromJson(Json::parse(damaged)), settings_json::ValueError) << damaged;
}
