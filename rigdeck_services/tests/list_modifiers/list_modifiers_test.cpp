/*
 * Applies filters, search, ordering, grouping and isolation to lists of device records and checks
 * which addresses come out, in which groups and with which totals. `apply` hands the records to
 * the process-wide worker pool and the test awaits the result on the main thread, so the fixture
 * must set up settings and pool before the first call. A small fleet serves the cases with
 * written-out answers; a large mixed one is checked against a second, plain computation of the
 * same list. The remaining tests need no pool: they compare, copy, write and read the modifiers
 * themselves.
 */
#include "fixture_files.h"
#include "models/miner/miner_comparators.h"
#include "models/miner/miner_field_descriptions.h"
#include "models/miner/miner_field_filters.h"
#include "services/isolate_service/isolate_service.h"
#include "services/miners_service/list_modifiers/miner_list_modifiers.h"
#include "test_event_loop.h"

#include <cmath>
#include <gmock/gmock.h>
#include <limits>
#include <memory>

using testing_support::await;
using testing_support::fixtureJson;
using F = MinerFieldEnum;
using D = OrderingDirectionEnum;
using C = MinerFilterComparisonTypeEnum;

namespace {

DeviceIpAddress ip(const char *text)
{
    return DeviceIpAddress::fromAddress(QString::fromLatin1(text));
}

// Compared as text so that a failed match prints readable addresses.
std::vector<QString> texts(const std::vector<DeviceIpAddress> &ips)
{
    std::vector<QString> result;
    for (const DeviceIpAddress &address : ips)
        result.push_back(address.toString());
    return result;
}

Hashrate terahashes(double value)
{
    return {value, HrMeasureEnum::tHs};
}

// Four devices, held in this order (not the address order): .3, .1, .2, .4.
std::vector<std::shared_ptr<MinerFields>> fleet()
{
    // The third constructor argument is the range index: 0 for .3, 1 for .1 and .2, and 2 for .4.
    // The range cases below count on it.
    auto s19 = std::make_shared<MinerFields>(FirmwareVendorEnum::bitmain, ip("10.0.0.3"), 0);
    s19->model = "Antminer S19#Stock";
    s19->hashrate = terahashes(100);
    s19->power = 3250;
    s19->unlocked = true;
    // The account is the part of the worker name before the dot, here "acc1", which .4 shares; .1
    // has "acc2".
    s19->pools = {{{"stratum+tcp://a.example:3333", "acc1.rig3", "x"}}};
    s19->devFeeOnline = true;
    s19->setMinerStatus(MinerStateEnum::mining);

    auto s21 = std::make_shared<MinerFields>(FirmwareVendorEnum::bitmain, ip("10.0.0.1"), 1);
    s21->model = "Antminer S21";
    s21->hashrate = terahashes(200);
    s21->power = 3500;
    s21->unlocked = true;
    s21->pools = {{{"stratum+tcp://b.example:3333", "acc2.rig1", "x"}}};
    s21->devFeeOnline = false;
    // Starts with a capital U umlaut. Searches for it in lower case must find this device, while a
    // plain "unit" must not.
    s21->serial = QString::fromUtf8("\u00dcnit-XY7");
    s21->setMinerStatus(MinerStateEnum::mining);

    // Offline, nothing read: no model (the family's name stands in), no pools, no power.
    auto silent = std::make_shared<MinerFields>(FirmwareVendorEnum::bitmain, ip("10.0.0.2"), 1, false, true);

    // Shares its rate of 100 TH/s with .3, which makes the tie that the hash rate cases settle by
    // address. It is the only device in a failure state, and its fee state stays unset, unlike the
    // false of .1.
    auto m30 = std::make_shared<MinerFields>(FirmwareVendorEnum::microBt, ip("10.0.0.4"), 2);
    m30->model = "M30S";
    m30->hashrate = terahashes(100);
    m30->power = 2900;
    m30->pools = {{{"stratum+tcp://a.example:3333", "acc1.rig4", "x"}}};
    m30->setMinerStatus(MinerStateEnum::failure);

    return {s19, s21, silent, m30};
}

// Keys each filter by its own field, as the modifiers hold them. The lists passed in this file
// name a field once at most.
MinerListModifiers::Filters filters(std::initializer_list<MinerFilter> list)
{
    MinerListModifiers::Filters map;
    for (const MinerFilter &filter : list)
        map.set(filter.field(), filter);
    return map;
}

// Sets nothing but the filters; ordering, grouping, isolation and search stay as in default
// modifiers.
MinerListModifiers withFilters(std::initializer_list<MinerFilter> list)
{
    return MinerListModifiers().copyWith({.filters = filters(list)});
}

// Makes a task of the result for `await`, with the result held in the coroutine's frame during the
// wait.
QCoro::Task<MinerListModificationResult> resultOf(IsolateResult<MinerListModificationResult> result)
{
    co_return co_await result;
}

class ListModifiersTest : public testing::Test {
protected:
    // Modifiers take the pool from the process-wide service, so it must exist before any test body
    // applies them. Two workers are enough, as the tests await one list at a time.
    ListModifiersTest()
    {
        AppSettings settings = AppSettings::defaults();
        settings.isolates.isolatesNumber = 2;
        IsolateService::initialize(SettingsService::initialize(settings));
    }
    ~ListModifiersTest() override
    {
        // Reverse order of the setup: the pool was initialized with the settings service.
        IsolateService::dispose();
        SettingsService::dispose();
    }

    // Works on whatever `records` holds at the time of the call, so a test may clear or replace
    // the list first.
    MinerListModificationResult apply(const MinerListModifiers &modifiers) const
    {
        return await(resultOf(modifiers.apply(records)));
    }

    // Built anew for each test, so clearing or changing the records affects no other test.
    std::vector<std::shared_ptr<MinerFields>> records = fleet();
};

// One row of the table below; `ips` holds the expected addresses in the order in which they must
// be shown.
struct ListCase {
    const char *name;
    MinerListModifiers modifiers;
    std::vector<QString> ips;
};

// GoogleTest finds this by the argument's type and prints the case's name instead of the bytes of
// the struct.
void PrintTo(const ListCase &listCase, std::ostream *out)
{
    *out << listCase.name;
}

// The parameter comes in through WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would add that base a second time.
class ListCasesTest : public ListModifiersTest, public testing::WithParamInterface<ListCase> { };

TEST_P(ListCasesTest, ShowsTheExpectedDevicesInOrder)
{
    const MinerListModificationResult result = apply(GetParam().modifiers);
    EXPECT_THAT(texts(result.ips), testing::ElementsAreArray(GetParam().ips));
    // No visible device means no group at all, not one empty group.
    if (result.ips.empty()) {
        EXPECT_TRUE(result.groups.empty());
        return;
    }
    // A list without grouping still comes as one group, which has no key and holds the whole list,
    // so readers of the result need no separate path for it.
    ASSERT_EQ(result.groups.size(), 1u); // not grouped
    EXPECT_FALSE(hasValue(result.groups[0].key));
    EXPECT_EQ(result.groups[0].ips, result.ips);
}

// Hash rates are 200 for .1, 100 for .3 and .4, and none for .2. Descending order thus gives .1,
// then the tie by address, then .2; ascending order puts .2 first. A device without a value fails
// numeric filters, "not equals" included, and also text filters that exclude: .2 has no pools and
// is hidden when "acc1" is excluded, leaving .1. Only the absent model is replaced by "Antminer",
// so that .2 passes a filter for that name. An isolated address that no record has, such as .9, is
// ignored.
const std::vector<ListCase> listCases{
    {"NoModifiersSortByAddress", {}, {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"}},
    {"HashrateDescendingEqualRatesByAddress",
     MinerListModifiers().copyWith({.ordering = {{{F::hashrate, D::desc}}}}),
     {"10.0.0.1", "10.0.0.3", "10.0.0.4", "10.0.0.2"}},
    {"HashrateAscendingNoRateFirst",
     MinerListModifiers().copyWith({.ordering = {{{F::hashrate, D::asc}}}}),
     {"10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.1"}},
    {"OnlyTheFirstOrderingCounts",
     MinerListModifiers().copyWith({.ordering = {{{F::power, D::asc}, {F::hashrate, D::desc}}}}),
     {"10.0.0.2", "10.0.0.4", "10.0.0.3", "10.0.0.1"}},
    {"AccountsIncluded",
     withFilters({MinerFilterString{F::poolAccount, {"acc1"}, true}}),
     {"10.0.0.3", "10.0.0.4"}},
    {"AccountsExcludedAlsoHideDevicesWithoutPools",
     withFilters({MinerFilterString{F::poolAccount, {"acc1"}, false}}),
     {"10.0.0.1"}},
    {"ModelFilterSeesTheFamilyNameOfADeviceWithoutModel",
     withFilters({MinerFilterString{F::model, {"Antminer", "M30S"}, true}}),
     {"10.0.0.2", "10.0.0.4"}},
    {"FieldWithoutChoicesPassesNoDevice", withFilters({MinerFilterString{F::serial, {"--"}, false}}), {}},
    {"RangesIncluded", withFilters({MinerFilterRange{F::range, {1}, true}}), {"10.0.0.1", "10.0.0.2"}},
    {"RangesExcluded", withFilters({MinerFilterRange{F::range, {1}, false}}), {"10.0.0.3", "10.0.0.4"}},
    {"PowerGreaterDropsDevicesWithoutPower",
     withFilters({MinerFilterNumeric{F::power, C::greater, 3000}}),
     {"10.0.0.1", "10.0.0.3"}},
    {"PowerLess", withFilters({MinerFilterNumeric{F::power, C::less, 3000}}), {"10.0.0.4"}},
    {"PowerEquals", withFilters({MinerFilterNumeric{F::power, C::equals, 3250}}), {"10.0.0.3"}},
    {"PowerNotEquals",
     withFilters({MinerFilterNumeric{F::power, C::notEquals, 3250}}),
     {"10.0.0.1", "10.0.0.4"}},
    {"NumericFilterOnATextFieldPassesNoDevice",
     withFilters({MinerFilterNumeric{F::model, C::notEquals, 0}}),
     {}},
    {"DevFeeStateAbsent",
     withFilters({MinerFilterBool{F::defFeeOnline, std::nullopt, true}}),
     {"10.0.0.2", "10.0.0.4"}},
    {"DevFeeOnline", withFilters({MinerFilterBool{F::defFeeOnline, true, true}}), {"10.0.0.3"}},
    {"DevFeeNotOff",
     withFilters({MinerFilterBool{F::defFeeOnline, false, false}}),
     {"10.0.0.2", "10.0.0.3", "10.0.0.4"}},
    {"LockStateIsNeverAbsent", withFilters({MinerFilterBool{F::lockState, std::nullopt, true}}), {}},
    {"EveryFilterMustPass",
     withFilters({MinerFilterNumeric{F::power, C::greater, 3000}, MinerFilterRange{F::range, {0}, true}}),
     {"10.0.0.3"}},
    {"SearchIgnoresCase", MinerListModifiers().copyWith({.search = "s19"}), {"10.0.0.3"}},
    {"SearchLooksAtEveryField", MinerListModifiers().copyWith({.search = "ACC1.RIG4"}), {"10.0.0.4"}},
    {"SearchSeesFormattedTexts", MinerListModifiers().copyWith({.search = "200.00 th/s"}), {"10.0.0.1"}},
    {"SearchFoldsCaseBeyondAscii", MinerListModifiers().copyWith({.search = "\u00fcNIT"}), {"10.0.0.1"}},
    {"SearchFindsAsciiAfterOtherLetters", MinerListModifiers().copyWith({.search = "xy7"}), {"10.0.0.1"}},
    {"SearchTellsOtherLettersFromAscii", MinerListModifiers().copyWith({.search = "unit"}), {}},
    {"SearchAcrossFieldsSeesTheSeparator", MinerListModifiers().copyWith({.search = "m30s|"}), {"10.0.0.4"}},
    {"EmptySearchPassesAll",
     MinerListModifiers().copyWith({.search = ""}),
     {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"}},
    {"IsolatedDevicesOnlyInSortOrder",
     MinerListModifiers().copyWith({.isolatedIps = {{ip("10.0.0.4"), ip("10.0.0.9"), ip("10.0.0.2")}}}),
     {"10.0.0.2", "10.0.0.4"}},
    {"IsolationAndSearch",
     MinerListModifiers().copyWith({.isolatedIps = {{ip("10.0.0.4"), ip("10.0.0.3")}}, .search = "antminer"}),
     {"10.0.0.3"}},
};

// The case's name becomes part of the test's name, so it must be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, ListCasesTest, testing::ValuesIn(listCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ListModifiersTest, GroupsAreOrderedByTheirKeysInEitherDirection)
{
    const auto grouped = [&](D direction) {
        // Hash rate orders the devices inside a group only. Every model here has one device, so
        // the list follows the keys alone, and .1 with the highest rate does not come first.
        return apply(MinerListModifiers().copyWith(
            {.grouping = {{{F::model, direction}}}, .ordering = {{{F::hashrate, D::desc}}}}));
    };
    const MinerListModificationResult ascending = grouped(D::asc);
    std::vector<QString> keys;
    // std::get throws if a key holds no text, so this also checks that the device without a model
    // has the family name as its key.
    for (const MinersGroup &group : ascending.groups)
        keys.push_back(std::get<QString>(group.key));
    EXPECT_THAT(keys, testing::ElementsAre("Antminer", "Antminer S19#Stock", "Antminer S21", "M30S"));
    EXPECT_THAT(texts(ascending.ips), testing::ElementsAre("10.0.0.2", "10.0.0.3", "10.0.0.1", "10.0.0.4"));

    const MinerListModificationResult descending = grouped(D::desc);
    // The exact reverse of the ascending list: the direction given with the grouping turns the
    // groups round, while the ordering stays the same.
    EXPECT_THAT(texts(descending.ips), testing::ElementsAre("10.0.0.4", "10.0.0.1", "10.0.0.3", "10.0.0.2"));
}

TEST_F(ListModifiersTest, GroupKeepsItsDevicesInSortOrderWithTheirTotals)
{
    // Three groups are expected: .2 without an account, .3 and .4 under "acc1", and .1 under
    // "acc2".
    const MinerListModificationResult result = apply(MinerListModifiers().copyWith(
        {.grouping = {{{F::poolAccount, D::asc}}}, .ordering = {{{F::power, D::desc}}}}));
    ASSERT_EQ(result.groups.size(), 3u);
    EXPECT_FALSE(hasValue(result.groups[0].key)); // no pools: no account, first
    EXPECT_EQ(std::get<QString>(result.groups[1].key), "acc1");
    // Descending power puts .3 with 3250 before .4 with 2900.
    EXPECT_THAT(texts(result.groups[1].ips), testing::ElementsAre("10.0.0.3", "10.0.0.4"));
    const DevicesSummary &acc1 = result.groups[1].summary;
    EXPECT_EQ(acc1.deviceCount, 2);
    // The failed device .4 is counted as an error, yet its rate and power are still part of the
    // sums below.
    EXPECT_EQ(acc1.errorDevices, 1);
    // Twice 100 TH/s, from .3 and .4.
    EXPECT_EQ(acc1.hashrate, terahashes(200).toNormalized());
    EXPECT_EQ(acc1.hashrate->unit, HrMeasureEnum::tHs); // normalised
    // 3250 + 2900.
    EXPECT_EQ(acc1.power->absoluteValue(), 6150);
    EXPECT_EQ(acc1.powerCount, 2);
    // The silent device's power is unknown: its group has none, not 0 W.
    EXPECT_EQ(result.groups[0].summary.power, std::nullopt);
    EXPECT_EQ(result.groups[0].summary.powerCount, 0);
}

TEST_F(ListModifiersTest, TotalsCountConsideredDevicesAndFilteredOnlyVisibleOnes)
{
    // The filter keeps .1 and .3. The total still covers all four devices, for a filter narrows
    // only the filtered summary.
    const MinerListModificationResult all =
        apply(withFilters({MinerFilterNumeric{F::power, C::greater, 3000}}));
    EXPECT_EQ(all.totalSummary.deviceCount, 4);
    EXPECT_EQ(all.totalSummary.unlockedCount, 2);
    EXPECT_EQ(all.totalSummary.offlineCount, 1);
    EXPECT_EQ(all.totalSummary.errorDevices, 1);
    // One offline device among four does not make the whole list offline.
    EXPECT_EQ(all.totalSummary.isOnline, true);
    // 100 + 200 + 100 TH/s, with the silent device adding nothing; the absolute value counts a
    // thousand for each TH/s.
    EXPECT_EQ(all.totalSummary.hashrate->absoluteValue(), 400000);
    // Three of the four devices report a power.
    EXPECT_EQ(all.totalSummary.power->absoluteValue(), 9650);
    EXPECT_EQ(all.totalSummary.powerCount, 3);
    EXPECT_EQ(all.filteredSummary.deviceCount, 2);
    EXPECT_EQ(all.filteredSummary.hashrate->absoluteValue(), 300000);
    // 3250 + 3500, compared in the form shown to the user.
    EXPECT_EQ(all.filteredSummary.power->toString(), Power{6750}.toNormalized().toString());

    // Isolation, unlike a filter or search, narrows the total as well: only .2 and .4 are
    // considered, and .2 is the offline one. The search text occurs in neither, so the filtered
    // summary counts no device.
    const MinerListModificationResult isolated = apply(MinerListModifiers().copyWith(
        {.isolatedIps = {{ip("10.0.0.2"), ip("10.0.0.4")}}, .search = "nothing"}));
    EXPECT_EQ(isolated.totalSummary.deviceCount, 2);
    EXPECT_EQ(isolated.totalSummary.offlineCount, 1);
    EXPECT_EQ(isolated.filteredSummary.deviceCount, 0);
    EXPECT_TRUE(isolated.ips.empty());
    EXPECT_TRUE(isolated.groups.empty());
}

TEST_F(ListModifiersTest, NoRecordsGiveNoGroupsAndZeroTotals)
{
    records.clear();
    const MinerListModificationResult result =
        apply(MinerListModifiers().copyWith({.grouping = {{{F::model, D::asc}}}}));
    EXPECT_TRUE(result.groups.empty());
    EXPECT_EQ(result.totalSummary, DevicesSummary::empty());
}

TEST_F(ListModifiersTest, TheWorkerSeesCopiesTakenWhenApplied)
{
    // Not awaited yet: the work may still be under way when the next line changes a record.
    IsolateResult<MinerListModificationResult> pending =
        MinerListModifiers().copyWith({.search = "s19"}).apply(records);
    // The new model contains the search text, so a worker that read the live record would list .1
    // beside .3.
    records[1]->model = "Antminer S19 Pro"; // changed after the copies were taken
    EXPECT_THAT(texts(await(resultOf(pending)).ips), testing::ElementsAre("10.0.0.3"));
}

TEST_F(ListModifiersTest, ALongListWorkedOnInRunsComesOutAsOneSortedList)
{
    records.clear();
    for (int i = 0; i < 5000; ++i) {
        // 7919 and 5000 have no common factor, so the remainders take each value from 0 to 4999
        // once: every address is unique, and they come in mixed order, starting with offsets 0 and
        // 2919.
        auto record = std::make_shared<MinerFields>(
            FirmwareVendorEnum::bitmain, DeviceIpAddress::fromIpCode((10LL << 24) + (i * 7919) % 5000),
            i % 3);
        // Only 97 different rates for 5000 records, so there are many ties, and they also fall
        // between records that lie far apart in the list.
        record->hashrate = terahashes(i % 97);
        // Power equals the index, so the filter "less than 4000" keeps exactly the first 4000
        // records.
        record->power = i;
        records.push_back(record);
    }
    const MinerListModificationResult result = apply(
        MinerListModifiers().copyWith({.filters = filters({MinerFilterNumeric{F::power, C::less, 4000}}),
                                       .grouping = {{{F::range, D::desc}}},
                                       .ordering = {{{F::hashrate, D::desc}}}}));

    ASSERT_EQ(result.groups.size(), 3u);
    std::vector<DeviceIpAddress> expected;
    // Groups are asked for in descending order, so range 2 is group 0 and `2 - range` finds the
    // group again below. Range 0 has 1334 visible devices, the other two 1333 each.
    for (int range : {2, 1, 0}) {
        std::vector<const MinerFields *> group;
        for (const auto &record : records)
            if (record->range == range && record->power < 4000)
                group.push_back(record.get());
        const auto &compare = MinerComparators::comparator(F::hashrate, D::desc);
        // std::sort may swap elements that compare as equal. The expected order is fixed only if
        // the comparator itself settles equal rates, which it can do by the unique addresses.
        std::sort(group.begin(), group.end(), [&](auto *a, auto *b) { return compare(*a, *b) < 0; });
        for (const MinerFields *record : group)
            expected.push_back(record->ip());
        EXPECT_EQ(result.groups[2 - range].summary.deviceCount, static_cast<int>(group.size()));
    }
    EXPECT_EQ(result.ips, expected);
    EXPECT_EQ(result.totalSummary.deviceCount, 5000);
    EXPECT_EQ(result.filteredSummary.deviceCount, 4000);
}

// The list against the straightforward reading of the modifiers.

// Devices of every shape a search or filter meets: each value taken in turn from its own list,
// the lists of different lengths, so that the records mix them.
std::vector<std::shared_ptr<MinerFields>> variedFleet()
{
    using namespace std::chrono;
    // Rates that are no number or infinite reach the texts and the sums; the searches for "nan"
    // and "-inf" are aimed at them.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A name may carry a suffix after '#', and the absent entry falls back to the family's name.
    // The search "xp#" needs the name and its suffix side by side.
    const std::vector<std::optional<QString>> models{"Antminer S19#Stock",
                                                     "Antminer S19 XP#Stock",
                                                     "Antminer S19",
                                                     std::nullopt,
                                                     "Antminer S19#Braiins",
                                                     QString::fromUtf8("\u00dcnit-7#Kelvo"),
                                                     "M30S"};
    const std::vector<std::optional<Hashrate>> rates{Hashrate{104.5, HrMeasureEnum::tHs},
                                                     Hashrate{nan, HrMeasureEnum::tHs},
                                                     std::nullopt,
                                                     Hashrate{-inf, HrMeasureEnum::gHs},
                                                     Hashrate{1.25, HrMeasureEnum::pHs},
                                                     Hashrate{0, HrMeasureEnum::kSols},
                                                     Hashrate{999.999, HrMeasureEnum::mHs}};
    const std::vector<std::optional<int>> powers{3250, std::nullopt, -5, 2900, 0};
    // Covers less than a minute, exactly one day, more than two days and a negative time, so the
    // searches for "day" and "days" have different texts to tell apart.
    const std::vector<std::optional<microseconds>> uptimes{seconds(59), std::nullopt, hours(49) + minutes(3),
                                                           -seconds(3700), hours(24)};
    // Includes years with five digits and before the common era, whose texts do not have the usual
    // width or sign.
    const std::vector<std::optional<QDateTime>> builds{QDateTime(QDate(2024, 2, 28), QTime(1, 2, 3), Qt::UTC),
                                                       std::nullopt,
                                                       QDateTime(QDate(12345, 1, 1), QTime(0, 0), Qt::UTC),
                                                       QDateTime(QDate(-44, 3, 15), QTime(12, 0), Qt::UTC)};
    // An empty list and an absent one are different entries: the first still gives the record a
    // cooling value below, the second none.
    const std::vector<std::optional<std::vector<int>>> fans{std::vector<int>{4200, 4380}, std::vector<int>{},
                                                            std::nullopt, std::vector<int>{-1, 0}};
    const std::vector<std::optional<std::vector<ChainStateEnum>>> chains{
        std::vector<ChainStateEnum>{ChainStateEnum::mining, ChainStateEnum::failure},
        std::vector<ChainStateEnum>{}, std::nullopt, std::vector<ChainStateEnum>{ChainStateEnum::unknown}};
    const std::vector<std::optional<MinerStateEnum>> states{MinerStateEnum::mining, MinerStateEnum::failure,
                                                            std::nullopt, MinerStateEnum::autoTuning};
    const std::vector<std::optional<QString>> serials{"SN-41", QString::fromUtf8("\u0130stanbul"),
                                                      std::nullopt, "--", "ACC1"};
    const std::vector<std::optional<bool>> flags{true, false, std::nullopt};
    std::vector<std::shared_ptr<MinerFields>> records;
    // 97 is prime, so multiplying the index by 37 below visits each of the 97 addresses once, out
    // of order.
    for (int i = 0; i < 97; ++i) {
        // Takes the entry at the index modulo the list's length. Lists of equal length move in
        // step: models and rates have seven entries each, so a given model comes with the same
        // rate every time. Adding an entry to one list changes which values meet.
        const auto pick = [i](const auto &values) { return values[i % values.size()]; };
        auto m = std::make_shared<MinerFields>(FirmwareVendorEnum::bitmain,
                                               DeviceIpAddress::fromIpCode((10LL << 24) + (i * 37) % 97),
                                               i % 3, false, i % 11 == 0);
        m->model = pick(models);
        m->hashrate = pick(rates);
        if (m->hashrate)
            m->instantHashrate = Hashrate{m->hashrate->hashrate / 2, m->hashrate->unit};
        m->power = pick(powers);
        m->uptime = pick(uptimes);
        m->serial = pick(serials);
        m->unlocked = i % 4 != 0;
        m->hasPics = pick(flags);
        // Changes every third record, while `hasPics` changes with each one, so all nine pairs of
        // the two flags occur.
        m->devFeeOnline = flags[(i / 3) % flags.size()];
        m->setMinerStatus(pick(states));
        m->chainState = pick(chains);
        if (const auto rpms = pick(fans))
            m->cooling = CoolingDto::fromRpmList(*rpms);
        // The steps for the optional parts, 5, 6, 7 and 8, are chosen apart from each other, so
        // records lack different parts in different mixtures.
        if (i % 5 != 1)
            m->firmware =
                FirmwareDto{.version = QStringLiteral("2024.%1").arg(i % 12), .created = pick(builds)};
        if (i % 6 != 2)
            m->chipTemp = TempRangeDto::fromList({TempRangeDto{60 + i % 9, 55}, TempRangeDto{-3, -12}});
        // Accounts run from acc0 to acc12, so a search for "acc1" also meets acc10, acc11 and
        // acc12.
        if (i % 7 != 3)
            m->pools = {{{QStringLiteral("stratum+tcp://pool.example:3333"),
                          QStringLiteral("acc%1.rig%2").arg(i % 13).arg(i), QStringLiteral("x")}}};
        // The tiny percentage is there for the search "e-7", which can match a number written with
        // an exponent.
        if (i % 8 == 0)
            m->hotelFee =
                MinerHotelFee{.url = "stratum+tcp://fee.example:25", .worker = "Fee.1", .percent = 1.5e-7};
        records.push_back(m);
    }
    return records;
}

// The list as the modifiers describe it, read the plain way: every filter through the field's
// choices, the search in the record's text form, a stable sort of the considered records by
// the record comparator, groups in key order, totals summed in list order.
MinerListModificationResult straightforwardList(const MinerListModifiers &modifiers,
                                                const std::vector<std::shared_ptr<MinerFields>> &records)
{
    // A record must pass every filter and then the search. Isolated addresses are not looked at
    // here, so this function serves only modifiers that have none.
    const auto passes = [&](const MinerFields &record) {
        for (const auto &[field, filter] : modifiers.filters()) {
            // Stays false for a kind of filter not handled below, such as a range or flag filter,
            // which would then hide every record. Callers use numeric and text filters only.
            bool pass = false;
            if (const auto *numeric = std::get_if<MinerFilterNumeric>(&filter.kind())) {
                const MinerFieldValue value = record.getFieldValue(field);
                // A field that is absent or holds something other than an int passes no
                // comparison, not even "not equals".
                if (const int *number = std::get_if<int>(&value))
                    pass = comparisonHolds(numeric->comparisonType, *number, numeric->value);
            } else if (const auto *text = std::get_if<MinerFilterString>(&filter.kind())) {
                // The getter is dereferenced unchecked, so a text filter may only be set on a
                // field that offers choices.
                const auto choices = (*MinerFieldFilters::variantsGetter(field))(record);
                const bool any =
                    choices && std::any_of(choices->begin(), choices->end(), [&](const auto &choice) {
                        return std::find(text->variants.begin(), text->variants.end(),
                                         std::get<QString>(choice)) != text->variants.end();
                    });
                // Without choices the record fails whether the filter includes or excludes.
                // Otherwise a match must agree with `includes`: when excluding, no match gives
                // false == false and the record passes.
                pass = choices && any == text->includes;
            }
            if (!pass)
                return false;
        }
        const auto &search = modifiers.search();
        // Both sides are put in lower case, and the text is that of the whole record, so a search
        // can match across two fields and the separator between them.
        return !search || record.toString().toLower().contains(search->toLower());
    };
    std::vector<const MinerFields *> visible;
    DevicesTally total;
    for (const auto &record : records) {
        // Counted before the filters are asked, since the total covers hidden records too.
        total.add(*record);
        if (passes(*record))
            visible.push_back(record.get());
    }
    // Only the first ordering is used. Both the ordering and the grouping must have an entry, or
    // `front` has nothing to refer to.
    const auto [sortField, direction] = modifiers.ordering().front();
    const auto &compare = MinerComparators::comparator(sortField, direction);
    // Sorting all visible records before they are grouped leaves each group in sort order without
    // a sort of its own.
    std::stable_sort(visible.begin(), visible.end(), [&](auto *a, auto *b) { return compare(*a, *b) < 0; });
    const auto [groupField, groupDirection] = modifiers.grouping()->front();
    std::vector<MinersGroup> groups;
    std::vector<DevicesTally> tallies;
    for (const MinerFields *record : visible) {
        const MinerFieldValue key = record->getFieldValue(groupField);
        // A plain search through the groups found so far; a new key opens a group at the end, so
        // groups stand in order of first appearance until they are sorted below.
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto &g) { return g.key == key; });
        if (group == groups.end()) {
            groups.push_back({.key = key});
            tallies.emplace_back();
            // Adding to the vector may move its elements, so the iterator is set anew.
            group = groups.end() - 1;
        }
        group->ips.push_back(record->ip());
        // `tallies` runs parallel to `groups`: the same index belongs to the same key.
        tallies[group - groups.begin()].add(*record);
    }
    DevicesTally filtered;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // Has to happen before the groups are sorted, because the tallies are not sorted with them
        // and the indexes would no longer match.
        groups[g].summary = tallies[g].summary().toNormalized();
        filtered.add(tallies[g]);
    }
    const auto &compareKeys = MinerFields::getFieldComparator(groupField);
    std::stable_sort(groups.begin(), groups.end(), [&](const auto &a, const auto &b) {
        // A descending order swaps the arguments instead of negating the answer.
        return (groupDirection == D::asc ? compareKeys(a.key, b.key) : compareKeys(b.key, a.key)) < 0;
    });
    MinerListModificationResult result{.groups = groups,
                                       .filteredSummary = filtered.summary().toNormalized(),
                                       .totalSummary = total.summary().toNormalized()};
    // The flat list is put together from the sorted groups, so it follows group order first and
    // record order second.
    for (const MinersGroup &group : groups)
        result.ips.insert(result.ips.end(), group.ips.begin(), group.ips.end());
    return result;
}

// The summaries are made when computed: compared without their times, as their stored form
// (which, unlike ==, takes a NaN hash rate as equal to itself).
std::string timeless(DevicesSummary summary)
{
    // The parameter is a copy, so the caller's summary keeps its time.
    summary.lastScan.reset();
    return summary.toJson().dump();
}

TEST_F(ListModifiersTest, EveryCombinationGivesTheStraightforwardList)
{
    records = variedFleet();
    // Aimed at single characters, units, numbers, dates, placeholders and letters beyond ASCII,
    // where a shortcut in the search could differ from looking through the whole text. The first
    // entry means no search at all.
    const std::vector<std::optional<QString>> searches{
        std::nullopt, "acc1",     "S19 XP",  "th/s",  "ph/s", "sol/s", "1.5",   "e-7",
        "~",          "-3",       "-12",     "days",  "day",  ", 1",   "0:0",   "nan",
        "-inf",       "infinity", "true",    "fals",  "+",    "v x",   "x",     "failure",
        "auto tun",   "enabled",  "2024-02", "12345", ":",    "--",    " ",     "ü",
        "i\u0307",    "xp#",      "#stock",  "42",    "-1",   "0",     "fee.1", "4380"};
    // No filter, then two that must both pass, then one that excludes. "Antminer" in the second
    // set matches the records without a model, through the family's name.
    const std::vector<MinerListModifiers::Filters> filterSets{
        {},
        filters({MinerFilterString{F::model, {"Antminer S19#Stock", "Antminer"}, true},
                 MinerFilterNumeric{F::power, C::greater, 0}}),
        filters({MinerFilterString{F::model, {"M30S"}, false}})};
    // Pairs of sort field and group field. Rates, uptimes and powers are missing in some records,
    // so absent values take part in the sorting. With 40 searches, 3 filter sets and 2 directions,
    // these 4 pairs make 960 lists.
    const std::vector<std::pair<MinerFieldEnum, MinerFieldEnum>> orders{
        {F::hashrate, F::model}, {F::model, F::range}, {F::uptime, F::minerStatus}, {F::power, F::range}};
    for (const auto &search : searches)
        for (const auto &filterSet : filterSets)
            for (const auto &[sortField, groupField] : orders)
                for (const D direction : {D::asc, D::desc}) {
                    // The one direction is used for sorting and grouping alike. The empty braces
                    // leave the isolated addresses out, as the plain list requires.
                    const MinerListModifiers modifiers(
                        {{sortField, direction}}, MinerListModifiers::Directions{{groupField, direction}},
                        filterSet, {}, search);
                    // A failure prints the modifiers as JSON, which names the combination among
                    // the many.
                    SCOPED_TRACE(modifiers.toJson().dump());
                    const MinerListModificationResult expected = straightforwardList(modifiers, records);
                    const MinerListModificationResult result = apply(modifiers);
                    ASSERT_EQ(result.ips, expected.ips);
                    // Stops the test on a difference, because the loop below uses the expected
                    // count to index both lists.
                    ASSERT_EQ(result.groups.size(), expected.groups.size());
                    for (std::size_t g = 0; g < expected.groups.size(); ++g) {
                        EXPECT_EQ(result.groups[g].key, expected.groups[g].key);
                        EXPECT_EQ(result.groups[g].ips, expected.groups[g].ips);
                        EXPECT_EQ(timeless(result.groups[g].summary), timeless(expected.groups[g].summary));
                    }
                    EXPECT_EQ(timeless(result.filteredSummary), timeless(expected.filteredSummary));
                    EXPECT_EQ(timeless(result.totalSummary), timeless(expected.totalSummary));
                }
}

// The search skips the fields whose texts cannot hold a character of the search text: each
// field's texts must hold only the characters it says.
TEST(MinerFieldSearch, EveryFieldMayShowEachOfItsOwnTexts)
{
    for (const auto &record : variedFleet())
        for (const auto &[field, name] : EnumNames<MinerFieldEnum>::table) {
            const QString text = record->getFieldDisplayValue(field);
            // A field without a value shows a placeholder, which is left out of this check. The
            // text is put in lower case because that is the form in which a search is compared.
            if (text != MinerFieldDescription::noValueText)
                EXPECT_TRUE(MinerFieldDescriptions::describe(field).mayShow(text.toLower()))
                    << name << ": " << text.toStdString();
        }
}

// Records, their state and their JSON.

TEST(MinerListModifiersRecord, ResetDropsTheSearchAndOptionallyTheFilters)
{
    const MinerListModifiers modifiers = MinerListModifiers().copyWith(
        {.filters =
             filters({MinerFilterRange{F::range, {1}, true}, MinerFilterNumeric{F::power, C::less, 10}}),
         .grouping = {{{F::model, D::asc}}},
         .isolatedIps = {{ip("10.0.0.1")}},
         .ordering = {{{F::power, D::desc}}},
         .search = "s19"});

    // Only the search goes; what the list shows otherwise stays as it was.
    const MinerListModifiers kept = modifiers.reset(false);
    EXPECT_FALSE(kept.search());
    EXPECT_EQ(kept.filters(), modifiers.filters());
    EXPECT_EQ(kept.ordering(), modifiers.ordering());
    EXPECT_EQ(kept.grouping(), modifiers.grouping());
    EXPECT_EQ(kept.isolatedIps(), modifiers.isolatedIps());

    const MinerListModifiers cleared = modifiers.reset(true);
    EXPECT_TRUE(cleared.filters().empty());
    EXPECT_FALSE(cleared.isFiltrationEmpty()); // still isolated
    // Filters and isolation both count as filtration. The empty list has to be passed explicitly,
    // since a part left out of copyWith stays as it is.
    EXPECT_TRUE(cleared.copyWith({.isolatedIps = std::vector<DeviceIpAddress>{}}).isFiltrationEmpty());

    // copyWith cannot drop the search text
    EXPECT_EQ(modifiers.copyWith({.ordering = MinerListModifiers::Directions{}}).search(), "s19");
}

TEST(MinerListModifiersRecord, EqualityComparesContentsNotOrder)
{
    // Everything but the filter's variants and the isolated addresses is fixed, so a difference
    // between two results can come only from these.
    const auto build = [](std::vector<QString> variants, std::vector<DeviceIpAddress> ips) {
        return MinerListModifiers({{F::hashrate, D::desc}, {F::ip, D::asc}},
                                  MinerListModifiers::Directions{{F::model, D::asc}},
                                  filters({MinerFilterString{F::model, std::move(variants), true},
                                           MinerFilterBool{F::lockState, true, true}}),
                                  std::move(ips), std::nullopt);
    };
    const MinerListModifiers one = build({"a", "b"}, {ip("10.0.0.1"), ip("10.0.0.2")});
    // The same variants and addresses in another order are equal, so neither list's order may
    // carry meaning.
    EXPECT_EQ(one, build({"b", "a"}, {ip("10.0.0.2"), ip("10.0.0.1")}));
    EXPECT_NE(one, build({"a", "c"}, {ip("10.0.0.1"), ip("10.0.0.2")}));
    EXPECT_NE(one, build({"a", "b"}, {ip("10.0.0.1")}));
    EXPECT_NE(one, one.copyWith({.search = "a"}));
    // Rebuilt from its own parts with the grouping left out, so the grouping alone makes the
    // difference.
    EXPECT_NE(one, MinerListModifiers(one.ordering(), std::nullopt, one.filters(), one.isolatedIps(),
                                      std::nullopt));

    // filters of different kinds, or with another value, are not equal
    EXPECT_NE(MinerFilter(MinerFilterString{F::range, {}, true}),
              MinerFilter(MinerFilterRange{F::range, {}, true}));
    // Asking for devices whose state is absent differs from asking for those whose state is false.
    EXPECT_NE(MinerFilter(MinerFilterBool{F::lockState, std::nullopt, true}),
              MinerFilter(MinerFilterBool{F::lockState, false, true}));
    EXPECT_NE(MinerFilter(MinerFilterNumeric{F::power, C::less, 1}),
              MinerFilter(MinerFilterNumeric{F::power, C::greater, 1}));
}

TEST(MinerListModifiersRecord, FilterCopies)
{
    const MinerFilterBool flag{F::defFeeOnline, true, true};
    // An empty argument means "keep", so a value cannot be removed by passing none.
    EXPECT_EQ(flag.copyWith(std::nullopt, false), (MinerFilterBool{F::defFeeOnline, true, false}));
    EXPECT_EQ(flag.copyWith(false, std::nullopt), (MinerFilterBool{F::defFeeOnline, false, true}));
    // The third argument removes the value, and it wins over the false passed first.
    EXPECT_EQ(flag.copyWith(false, std::nullopt, true),
              (MinerFilterBool{F::defFeeOnline, std::nullopt, true}));

    const MinerFilterString text{F::model, {"a"}, true};
    // For a text filter the first argument is `includes`, not the value as in the flag filter
    // above.
    EXPECT_EQ(text.copyWith(false), (MinerFilterString{F::model, {"a"}, false}));
    EXPECT_EQ(text.copyWith(std::nullopt, std::vector<QString>{"b"}),
              (MinerFilterString{F::model, {"b"}, true}));
}

TEST(MinerListModifiersJson, StoredModifiersReadBackAsWritten)
{
    const Json stored = fixtureJson<Json>("modifiers.json");
    const MinerListModifiers modifiers = MinerListModifiers::fromJson(stored);
    // Nothing may be lost, added or rewritten on the way through the record, so stored modifiers
    // survive being loaded and saved.
    EXPECT_EQ(modifiers.toJson(), stored);
    EXPECT_EQ(modifiers.toJson().dump(4), stored.dump(4)); // key order too

    const MinerFilter *feeFilter = modifiers.filters().find(F::defFeeOnline);
    ASSERT_TRUE(feeFilter);
    // An absent value is a real choice of the filter, and it must come back as absent rather than
    // as false.
    EXPECT_EQ(*feeFilter, MinerFilter(MinerFilterBool{F::defFeeOnline, std::nullopt, true}));
    // The stored order of the addresses is kept, and with it a port given for one of them.
    EXPECT_EQ(modifiers.isolatedIps()[1].port(), 4028);
    EXPECT_EQ(MinerListModifiers::fromJson(modifiers.toJson()), modifiers);
}

TEST(MinerListModifiersJson, EmptyModifiersWriteEmptyMapsAndNoSearch)
{
    // An absent grouping is written as an empty map, but an absent search as null.
    EXPECT_EQ(
        MinerListModifiers().toJson(),
        Json::parse(R"({"ordering": {}, "grouping": {}, "filters": {}, "isolatedIps": [], "search": null})"));
    // Grouping and search may be missing from the JSON and then read as absent; the tests below
    // show that the other three keys may not.
    const MinerListModifiers read =
        MinerListModifiers::fromJson(Json::parse(R"({"ordering": {}, "filters": {}, "isolatedIps": []})"));
    EXPECT_FALSE(read.grouping());
    EXPECT_FALSE(read.search());
}

TEST(MinerListModifiersJson, RangeIndexesAreCutToWholeNumbers)
{
    const MinerFilter filter =
        MinerFilter::fromJson(Json::parse(R"({"field": "range", "variants": [1.9, 2], "includes": true})"));
    // 1.9 becomes 1, not 2: the fraction is dropped without rounding.
    EXPECT_EQ(filter, MinerFilter(MinerFilterRange{F::range, {1, 2}, true}));
}

// Shared by the filter and the modifiers tests below; `json` must itself be valid JSON, so that
// only its content is refused.
struct UnreadableCase {
    const char *name;
    const char *json;
};

void PrintTo(const UnreadableCase &unreadable, std::ostream *out)
{
    *out << unreadable.json;
}

class UnreadableFilterTest : public testing::TestWithParam<UnreadableCase> { };

TEST_P(UnreadableFilterTest, Throws)
{
    // Parsed outside the expectation: a slip in a case's JSON then fails the test instead of
    // passing as the exception it waits for.
    const Json json = Json::parse(GetParam().json);
    EXPECT_ANY_THROW(MinerFilter::fromJson(json));
}

// An empty variants list can be built in code but not read back. The other cases miss a needed
// key, name an unknown field or comparison, mix texts with numbers, or give a value of the wrong
// type.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableFilterTest,
    testing::Values(
        UnreadableCase{"EmptyVariants", R"({"field": "model", "variants": [], "includes": true})"},
        UnreadableCase{"NoKindKeys", R"({"field": "model", "includes": true})"},
        UnreadableCase{"UnknownField", R"({"field": "colour", "variants": ["a"], "includes": true})"},
        UnreadableCase{"MissingIncludes", R"({"field": "model", "variants": ["a"]})"},
        UnreadableCase{"MixedVariants", R"({"field": "model", "variants": ["a", 1], "includes": true})"},
        UnreadableCase{"TextValue", R"({"field": "power", "comparisonType": "less", "value": "5"})"},
        UnreadableCase{"UnknownComparison", R"({"field": "power", "comparisonType": "more", "value": 5})"},
        UnreadableCase{"FilteringValueText",
                       R"({"field": "lockState", "filteringValue": "yes", "includes": true})"}),
    [](const auto &info) { return std::string(info.param.name); });

// A class of its own, since each parameterized suite runs all of its tests on all of its cases,
// and these are read as whole modifiers.
class UnreadableModifiersTest : public testing::TestWithParam<UnreadableCase> { };

TEST_P(UnreadableModifiersTest, Throws)
{
    const Json json = Json::parse(GetParam().json);
    EXPECT_ANY_THROW(MinerListModifiers::fromJson(json));
}

// Three cases leave out one required key each. The others have all three, but with an unknown
// direction or field, or with a list where a map from field to direction belongs.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableModifiersTest,
    testing::Values(UnreadableCase{"NoOrdering", R"({"filters": {}, "isolatedIps": []})"},
                    UnreadableCase{"NoFilters", R"({"ordering": {}, "isolatedIps": []})"},
                    UnreadableCase{"NoIsolatedIps", R"({"ordering": {}, "filters": {}})"},
                    UnreadableCase{"UnknownDirection",
                                   R"({"ordering": {"ip": "up"}, "filters": {}, "isolatedIps": []})"},
                    UnreadableCase{"UnknownField",
                                   R"({"ordering": {"colour": "asc"}, "filters": {}, "isolatedIps": []})"},
                    UnreadableCase{"OrderingList", R"({"ordering": [], "filters": {}, "isolatedIps": []})"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
