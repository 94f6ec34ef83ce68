/*
 * Pins down how a miner record exports to JSON, reports its state and behaves when copied. The
 * export tests compare a filled and a bare record with one JSON fixture, in clear and with secrets
 * masked. The rest work on the record itself: the offline flag lies over the stored state, copy()
 * yields a reduced record, and plain C++ copying shares the settings document.
 */
#include "models/miner/miner_fields.h"
#include "models/power/power.h"
#include "test_records.h"

#include <gtest/gtest.h>

using namespace test_records;

TEST(MinerFieldsJson, ExportOfAFullRecordMatchesTheFixture)
{
    EXPECT_EQ(full().toJson(ExportSecrets::inClear), fixtureJson<Json>("full_record.json"));
}

TEST(MinerFieldsJson, RedactedExportMasksDeviceSecretsAndKeepsPoolPasswords)
{
    Json expected = fixtureJson<Json>("full_record.json");
    // Besides the cache token below, only these two values change; the pool's pass in the same
    // settings stays x.
    expected["settings"]["password"] = {{"current", "***"}, {"pw", "***"}};
    expected["cache"]["pools"]["token"] = "***";
    EXPECT_EQ(full().toJson(ExportSecrets::redacted), expected);

    // records without those secrets, or with a cache of another shape, export unchanged
    MinerFields other = full();
    // A value copied out of the document, since the document held is replaced whole and not edited
    // in place.
    KelvoViewConfigDto withoutPassword = *other.settings.as<KelvoViewConfigDto>();
    withoutPassword.password.reset();
    other.settings = FamilyDocument::holding(withoutPassword);
    // Here pools is an array, so token is an element and not a key, and passwd1 lies under config;
    // neither is masked.
    other.cache = Json::object_t{{"config", Json{{"passwd1", "x"}}}, {"pools", Json::array({"token"})}};
    EXPECT_EQ(other.toJson(ExportSecrets::redacted), other.toJson(ExportSecrets::inClear));
}

TEST(MinerFieldsJson, AbsentValuesAreWrittenAsNull)
{
    const Json json = bare().toJson(ExportSecrets::redacted);
    // The bare export has as many keys as the full one, so an absent value shows as null and not
    // as a missing key.
    ASSERT_EQ(json.size(), fixtureJson<Json>("full_record.json").size());
    for (const auto &[key, value] : json.items()) {
        if (key == "type" || key == "ip" || key == "range" || key == "unlocked")
            EXPECT_FALSE(value.is_null()) << key;
        else
            EXPECT_TRUE(value.is_null()) << key;
    }
    EXPECT_EQ(json["unlocked"], false);
}

TEST(MinerFields, OfflineFlagOverridesTheStoredState)
{
    MinerFields m = bare();
    m.setMinerStatus(MinerStateEnum::mining);
    m.flags.setOffline(true);
    EXPECT_EQ(m.minerStatus(), MinerStateEnum::offline);
    EXPECT_EQ(m.toJson(ExportSecrets::redacted)["minerStatus"], "offline");
    const MinerFields copy = m.copy();
    m.flags.setOffline(false);
    EXPECT_EQ(m.minerStatus(), MinerStateEnum::mining);
    // the copy stored the state as it read then
    EXPECT_EQ(copy.minerStatus(), MinerStateEnum::offline);
    // Clearing the flag cannot bring mining back here, because copy() stored offline as the state
    // itself; in m the flag only covered it.
    MinerFields onlineCopy = copy;
    onlineCopy.flags.setOffline(false);
    EXPECT_EQ(onlineCopy.minerStatus(), MinerStateEnum::offline);
}

TEST(MinerFields, OfflineCounterCountsConsecutiveFailures)
{
    MinerFlags flags(false, true);
    EXPECT_EQ(flags.offlineCounter(), 0);
    for (int i = 0; i < 3; ++i)
        flags.setOffline(true);
    EXPECT_EQ(flags.offlineCounter(), 3);
    flags.setOffline(false);
    EXPECT_EQ(flags.offlineCounter(), 0);
    EXPECT_FALSE(flags.isOffline());
}

TEST(MinerFields, CopyDropsSettingsCacheAndCounter)
{
    MinerFields m = full();
    m.flags.rescan = true;
    m.flags.setOffline(true);
    // Two failures make the counter 2, so the 0 read from the copy shows a reset.
    m.flags.setOffline(true);
    const MinerFields copy = m.copy();
    EXPECT_FALSE(copy.settings);
    EXPECT_EQ(copy.cache, std::nullopt);
    EXPECT_EQ(copy.flags.offlineCounter(), 0);
    EXPECT_TRUE(copy.flags.isOffline());
    EXPECT_TRUE(copy.flags.rescan);
    Json expected = m.toJson(ExportSecrets::inClear);
    expected["settings"] = nullptr;
    expected["cache"] = nullptr;
    EXPECT_EQ(copy.toJson(ExportSecrets::inClear), expected);
}

// Records are copied often (a list of 100,000 devices, a copy per worker): the copies share one
// settings document, and a new reading replaces a record's own without touching the others'.
TEST(MinerFields, CopiedRecordsShareTheSettingsDocumentAndReplaceItWhole)
{
    MinerFields first = full();
    const KelvoViewConfigDto *held = first.settings.as<KelvoViewConfigDto>();
    ASSERT_TRUE(held);
    MinerFields second = first;
    // Equal pointers mean one shared document, not two equal ones.
    EXPECT_EQ(second.settings.as<KelvoViewConfigDto>(), held);

    KelvoViewConfigDto reread = *held;
    reread.password.reset();
    second.settings = FamilyDocument::holding(reread);
    // From here no record holds the first document, so held must not be read any more; third must
    // keep the second document alive after second lets go.
    first.settings.reset();
    MinerFields third = second;
    second.settings.reset();
    ASSERT_TRUE(third.settings);
    EXPECT_FALSE(third.settings.as<KelvoViewConfigDto>()->password);
    EXPECT_EQ(third.settings.toJson(), reread.toJson());
    EXPECT_EQ(second.toJson(ExportSecrets::inClear)["settings"], nullptr);
    // a type other than the one held never reads the document
    EXPECT_EQ(third.settings.as<KelvoPoolDto>(), nullptr);
}

TEST(MinerFields, PowerOfTheRecord)
{
    MinerFields m = bare();
    EXPECT_EQ(Power::fromMiner(m), std::nullopt);
    m.power = 3250;
    EXPECT_EQ(Power::fromMiner(m), (Power{3250, PowerMeasureEnum::w}));
}
