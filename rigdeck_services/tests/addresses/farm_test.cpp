/*
 * Covers a group of address ranges: the numbering of its addresses, comparison, finding ranges in
 * free text, the stored JSON and how records of one group relate. `ranges` builds a group's input
 * from short texts and `rangeTexts` turns it back, so that expectations are written in range
 * notation. A Farm acts as a handle: plain copies share its live totals, while copyWith and reset
 * give records of their own that keep the group's id.
 */
#include "address_test_helpers.h"
#include "models/farm/farm.h"
#include "models/farm/stored_farm.h"

#include <gtest/gtest.h>

namespace address_tests {

// The parsed range is rebuilt from its two ends, as that is where the enabled flag is passed.
QList<IpAddressRange> ranges(std::initializer_list<std::pair<const char *, bool>> texts)
{
    QList<IpAddressRange> result;
    for (const auto &[text, isEnabled] : texts) {
        const auto range = IpAddressRange::parse(text);
        result.append(IpAddressRange(range.start(), range.end(), std::nullopt, isEnabled));
    }
    return result;
}

QStringList rangeTexts(const Farm &farm)
{
    QStringList texts;
    for (const auto &range : farm.ranges())
        texts << range.toString();
    return texts;
}

TEST(Farm, NumbersTheAddressesOfEnabledRangesInListOrder)
{
    // Ten addresses and three make 13; the disabled range in the middle adds none.
    const Farm farm("Row", ranges({{"10.0.0.1-10", true}, {"10.0.1.1-5", false}, {"10.0.2.1-3", true}}));
    EXPECT_EQ(farm.length(), 13);

    // Numbers 0 to 9 fall in the first range, so 10 is the first address of the next enabled one.
    // rangeIndex still gives the place in the full list, 2 and not 1, as the disabled range keeps
    // its position.
    const auto tenth = farm.addressAt(10);
    EXPECT_EQ(tenth.rangeIndex(), 2);
    EXPECT_EQ(tenth.indexInRange(), 0);
    EXPECT_EQ(tenth.toString(), "Row:range[2]:address[10.0.2.1]");
    EXPECT_EQ(farm[9].address().toString(), "10.0.0.10");
    EXPECT_EQ(farm[12].address().toString(), "10.0.2.3");
    EXPECT_THROW(farm.addressAt(13), std::out_of_range);
    EXPECT_THROW(farm.addressAt(-1), std::out_of_range);

    const Farm allDisabled("Off", ranges({{"10.0.0.1-10", false}}));
    EXPECT_EQ(allDisabled.length(), 0);
    EXPECT_THROW(allDisabled.addressAt(0), std::out_of_range);
}

TEST(Farm, ComparesAddressesRangeByRange)
{
    const Farm one("A", ranges({{"10.0.0.1-10", true}}));
    EXPECT_EQ(one.compareAddresses(Farm("B", ranges({{"10.0.0.1-10", true}}))), 0);
    EXPECT_NE(one.compareAddresses(Farm("A", ranges({{"10.0.0.1-11", true}}))), 0);
    EXPECT_NE(one.compareAddresses(Farm("A", ranges({{"10.0.0.1-10", false}}))), 0);
    EXPECT_EQ(one.compareAddresses(Farm("A", ranges({{"1.0.0.1", true}, {"1.0.0.2", true}}))), -1);
    EXPECT_EQ(Farm("A", ranges({{"10.0.0.1-10", false}}))
                  .compareAddresses(Farm("B", ranges({{"192.168.0.1", false}}))),
              0);
}

struct ImportCase {
    const char *text;
    QStringList ranges;
};

class FarmTextImport : public testing::TestWithParam<ImportCase> { };

TEST_P(FarmTextImport, FindsEveryValidRangeInTheText)
{
    const auto &c = GetParam();
    const auto farm = Farm::parse(c.text);
    EXPECT_EQ(rangeTexts(farm), c.ranges);
    // The group is named after the first range found. value(0) gives an empty string for a row
    // without ranges, so such a text must yield a nameless group and not raise.
    EXPECT_EQ(farm.name(), c.ranges.value(0));
    EXPECT_EQ(farm.description(), std::nullopt);
    EXPECT_FALSE(farm.autoscanEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Farms, FarmTextImport,
    testing::Values(ImportCase{"10.0.0.1-254\n192.168.1-2.1-254\nthe rack by the door",
                               {"10.0.0.1-254", "192.168.1.1-2.254"}},
                    ImportCase{"no addresses here", {}}, ImportCase{"", {}},
                    ImportCase{"10.0.0.1~10.0.0.9, 10.0.0.5:4028; 10.0.0.1:4028-4030.",
                               {"10.0.0.1-9", "10.0.0.5:4028", "10.0.0.1:4028-4030"}},
                    ImportCase{"10.0.0.1 10.0.0.1", {"10.0.0.1", "10.0.0.1"}},
                    // Matches that are no valid range are skipped.
                    ImportCase{"10.0.0.300 10.0.0.9-1 10.0.0.7", {"10.0.0.7"}},
                    // A number running on past an address is not cut down to one.
                    ImportCase{"10.0.0.1234 10.0.0.1:402812 10.0.0.1.5 10.0.0.1-2545 10.0.0.2", {"10.0.0.2"}},
                    // Nor does a match start inside a longer dotted number.
                    ImportCase{"1.10.0.0.1", {}},
                    // Nor is a notation of another kind cut down to the address in front of it.
                    ImportCase{"127.142.6.0/24 1.2.3.4/33 10.0.0.1:80:90", {}}));

TEST(Farm, JsonRoundTripsTheCurrentForm)
{
    UnlockSettings unlock = UnlockSettings::defaults();
    const Farm farm("Row A", ranges({{"10.0.0.1-10", true}, {"10.0.1.1:4028-4030", false}}),
                    {.description = QStringLiteral("by the door"),
                     .unlockSettings = unlock,
                     .timeoutSettings = NetworkTimeoutSettings{.receive = 3.5},
                     .summary = DevicesSummary{.deviceCount = 4, .isOnline = true},
                     .autoscanEnabled = true});
    const Json json = farm.toJson();
    std::vector<std::string> keys;
    for (const auto &item : json.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "description", "ranges", "unlockSettings",
                                              "timeoutSettings", "summary", "autoscanEnabled", "enabled"}));
    // True here and false for the minimal group in the next test, as autoscanEnabled is in both.
    EXPECT_EQ(json["enabled"], true);

    const auto reread = Farm::fromJson(json);
    EXPECT_EQ(reread.toJson(), json);
    EXPECT_EQ(reread.unlockSettings(), unlock);
    EXPECT_EQ(reread.timeoutSettings()->receive, 3.5);
    EXPECT_EQ(reread.summary()->deviceCount, 4);
}

TEST(Farm, JsonReadsDefaultsAndTheOlderForm)
{
    const auto minimal = Farm::fromJson(Json::parse(R"({"name":"N","ranges":[]})"));
    EXPECT_FALSE(minimal.autoscanEnabled());
    EXPECT_EQ(minimal.summary(), std::nullopt);
    EXPECT_EQ(minimal.toJson()["autoscanEnabled"], false);
    EXPECT_EQ(minimal.toJson()["enabled"], false);

    // In the older form one range text serves as both the name and the only range, and `descr` is
    // the description.
    const auto older = Farm::fromJson(Json::parse(R"({"range":"10.0.0.1-20","descr":"A"})"));
    EXPECT_EQ(older.name(), "10.0.0.1-20");
    EXPECT_EQ(rangeTexts(older), QStringList{"10.0.0.1-20"});
    EXPECT_EQ(older.description(), "A");
    EXPECT_EQ(Farm::fromJson(Json::parse(R"({"range":"10.0.0.1"})")).description(), std::nullopt);

    // A stored time-out outside the settings' range is left unset rather than costing the group.
    const auto odd = Farm::fromJson(Json::parse(
        R"({"name":"N","ranges":[],"timeoutSettings":{"receive":0,"send":-1,"sendFile":1e9,"detectConnection":2.5}})"));
    // Each time-out is judged alone: 0, -1 and 1e9 are dropped while 2.5 is kept.
    EXPECT_EQ(odd.timeoutSettings(), (NetworkTimeoutSettings{.detectConnection = 2.5}));
}

TEST(Farm, JsonRejectsGroupsThatAreNotValid)
{
    for (const char *text : {R"({"ranges":[]})", R"({"name":"N"})", R"({"name":5,"ranges":[]})",
                             R"({"name":"N","ranges":{}})", R"([1])"})
        EXPECT_THROW(Farm::fromJson(Json::parse(text)), std::exception) << text;

    auto reversed = Farm("N", ranges({{"10.0.0.1-10", true}})).toJson();
    std::swap(reversed["ranges"][0]["start"], reversed["ranges"][0]["end"]);
    EXPECT_EQ(validationKey([&] { Farm::fromJson(reversed); }), "validation.farm.ip_range_reverse");
    EXPECT_EQ(validationKey([] { Farm::fromJson(Json::parse(R"({"range":"10.0.0.9-1"})")); }),
              "validation.farm.ip_range_reverse");
}

TEST(Farm, CopiesShareSubjectsWhileCopyWithAndResetMakeNewRecordsOfTheGroup)
{
    const Farm farm("Row", ranges({{"10.0.0.1", true}}), {.summary = DevicesSummary{.deviceCount = 1}});
    int notifications = 0;
    auto subscription = farm.summarySubject().listen([&](const auto &) { ++notifications; });
    EXPECT_EQ(notifications, 1); // the first listener gets the current value

    // The copy shares the subject, so a change made through it reaches the listener on `farm`, and
    // `farm` itself reads 2.
    Farm handle = farm;
    handle.setSummary(DevicesSummary{.deviceCount = 2});
    EXPECT_EQ(notifications, 2);
    EXPECT_EQ(farm.summary()->deviceCount, 2);

    // The new record starts with the current total of 2 but has its own subject. Clearing it there
    // leaves the listener's count at 2 and `farm` unchanged.
    Farm renamed = farm.copyWith({.name = QStringLiteral("Other")});
    EXPECT_EQ(renamed.name(), "Other");
    EXPECT_EQ(renamed.summary()->deviceCount, 2);
    renamed.setSummary(std::nullopt);
    renamed.setAutoscanEnabled(true);
    EXPECT_EQ(notifications, 2);
    EXPECT_FALSE(farm.autoscanEnabled());

    // `totals` fills the summary that was cleared above; the name and the switch are carried over
    // from `renamed`.
    const auto withTotals = renamed.copyWith({.totals = DevicesSummary{.deviceCount = 7}});
    EXPECT_EQ(withTotals.name(), "Other");
    EXPECT_EQ(withTotals.summary()->deviceCount, 7);
    EXPECT_TRUE(withTotals.autoscanEnabled());

    const auto reset = farm.reset();
    EXPECT_EQ(reset.toJson(), farm.toJson());
    reset.summarySubject().add(std::nullopt);
    EXPECT_EQ(notifications, 2);

    // Every record of the group is the group; the same values read or made again are another.
    for (const Farm &record : {handle, renamed, withTotals, reset})
        EXPECT_EQ(record.groupId(), farm.groupId()) << record.name().toStdString();
    // The id is not among the stored keys, so reading the group back makes a new one.
    const Farm again = Farm::fromJson(farm.toJson());
    EXPECT_NE(again.groupId(), farm.groupId());
}

// The stored form is read on a worker while the group goes on changing: it holds the totals and
// the switch of the moment it was made.
TEST(Farm, StoredFormKeepsTheValuesOfItsMoment)
{
    Farm farm("Row", ranges({{"10.0.0.1-254", true}}), {.summary = DevicesSummary{.deviceCount = 3}});
    const Json before = farm.toJson();
    const StoredFarm stored = StoredFarm::of(farm);
    farm.setSummary(DevicesSummary{.deviceCount = 4});
    farm.setAutoscanEnabled(true);

    EXPECT_EQ(stored.toJson(), before);
    // A form made now has the new values, which shows that the setters did work and that `stored`
    // was a snapshot.
    const Json now = StoredFarm::of(farm).toJson();
    EXPECT_EQ(now["summary"]["deviceCount"], 4);
    EXPECT_EQ(now["autoscanEnabled"], true);
}

TEST(Farm, ShortTexts)
{
    EXPECT_EQ(Farm(QString(24, u'x'), {}).limitedName(), QString(24, u'x'));
    // The limit is 24 characters in all: 21 of the name and three dots.
    EXPECT_EQ(Farm(QString(25, u'x'), {}).limitedName(), QString(21, u'x') + "...");
    // The first range stands for the list and the number counts disabled ranges too, hence 2 with
    // one enabled.
    EXPECT_EQ(Farm("Row", ranges({{"10.0.0.1-254", true}, {"10.0.1.1", false}})).toString(),
              "Row: 10.0.0.1-254 (2)");
    EXPECT_EQ(Farm("Empty", {}).toString(), "Empty: null (0)");
}

} // namespace address_tests
