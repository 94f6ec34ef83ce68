#include "models/miner/miner_comparators.h"
#include "models/miner/miner_field_descriptions.h"
#include "models/miner/miner_field_filters.h"
#include "models/miner/miner_fields.h"
#include "test_records.h"

#include <QStringList>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace test_records;
using F = MinerFieldEnum;

namespace {

struct FieldRow {
    MinerFieldEnum field;
    const char *valueType;
    const char *fullDisplay;       // of test_records::full()
    const char *bareDisplay;       // of an Antminer record with nothing read
    const char *fullCsv = nullptr; // when it differs from the display text
};

// Every field in field order.
const std::vector<FieldRow> fieldRows{
    {F::ip, "DeviceIpAddress", "10.0.0.5", "10.0.0.5"},
    {F::mac, "String", "AA:BB:CC:DD:EE:FF", "--"},
    {F::range, "int", "2", "0"},
    {F::hasPics, "bool", "+", ""},
    {F::model, "String", "Antminer S19#Kelvo", "Antminer", "Antminer S19 Kelvo"},
    {F::serial, "String", "SN1", "--"},
    {F::hashrate, "Hashrate", "95.00 TH/s", "--"},
    {F::instantHashrate, "Hashrate", "94.50 TH/s", "--"},
    {F::hashrateDelta, "Hashrate", "500.00 GH/s", "0.00 GH/s"},
    {F::power, "int", "3250", "--"},
    {F::chipTemp, "TempRangeDto", "55~72", "--"},
    {F::chipTempBoard1, "TempRangeDto", "55~70", "--"},
    {F::chipTempBoard2, "TempRangeDto", "60~72", "--"},
    {F::chipTempBoard3, "TempRangeDto", "58~71", "--"},
    {F::chipTempBoard4, "TempRangeDto", "--", "--"},
    {F::boardTemp, "TempRangeDto", "40~52", "--"},
    {F::boardTempBoard1, "TempRangeDto", "40~50", "--"},
    {F::boardTempBoard2, "TempRangeDto", "42~52", "--"},
    {F::boardTempBoard3, "TempRangeDto", "--", "--"},
    {F::boardTempBoard4, "TempRangeDto", "--", "--"},
    {F::fanSpeed, "List<FanDto>", "4200  4380  0", "---- ---- ---- ----"},
    {F::minerPreset, "String", "3250", "--"},
    {F::currentPreset, "String", "1500", "--"},
    {F::minPreset, "String", "eco", "--"},
    {F::topPreset, "String", "4000", "--"},
    {F::firmware, "String", "1.2.3", "--"},
    {F::firmwareBuildName, "String", "build-7", "--"},
    {F::firmwareBuildDate, "String", "2024-02-28 01:02:03", "--"},
    {F::platform, "String", "cv", "--"},
    {F::installType, "String", "nand", "--"},
    {F::uptime, "Duration", "3 days, 4:05:06", "--", "3 days 4:05:06"},
    {F::lockState, "bool", "true", "false"},
    {F::chainStatus, "List<ChainStateEnum>", "V X V", "--"},
    {F::chainSerials, "String", "A1, B2", "--", "A1 B2"},
    {F::chainModels, "String", "BHB42601, BHB42601", "--", "BHB42601 BHB42601"},
    {F::psuModel, "String", "APW12", "--"},
    {F::psuSerial, "String", "PSU|9", "--"},
    {F::minerStatus, "MinerStateEnum", "Auto tuning", "--"},
    {F::pool1url, "String", "stratum+tcp://pool.example:3333", "--"},
    {F::pool1worker, "String", "acc.rig01.a", "--"},
    {F::pool2url, "String", "stratum+tcp://backup.example:443", "--"},
    {F::pool2worker, "String", "acc2", "--"},
    {F::pool3url, "String", "--", "--"},
    {F::pool3worker, "String", "--", "--"},
    {F::hotelFeeEnabled, "String", "enabled", "--"},
    {F::hotelFeeUrl, "String", "stratum+tcp://fee.example:3333", "--"},
    {F::hotelFeeWorker, "String", "Host.fee", "--"},
    {F::hotelFeePercent, "double", "1.5", "--"},
    {F::defFeeOnline, "bool", "false", "--"},
    {F::poolAccount, "String", "acc", "--"},
    {F::poolWorker, "String", "--", "--"},
    {F::coolingMode, "String", "--", "--"},
};

QString slotText(const char *display)
{
    return QString::fromUtf8(display) == "--" ? QString() : QString::fromUtf8(display);
}

MinerFields with(const char *ip, const std::function<void(MinerFields &)> &fill)
{
    MinerFields m = bare(ip);
    fill(m);
    return m;
}

QStringList addressesOf(const std::vector<MinerFields> &records)
{
    QStringList addresses;
    for (const MinerFields &m : records)
        addresses << m.ip().toString();
    return addresses;
}

// The records sorted by a field and direction, starting from the reverse of the given order.
QStringList sortedBy(std::vector<MinerFields> records, MinerFieldEnum field, OrderingDirectionEnum direction)
{
    std::reverse(records.begin(), records.end());
    const auto &compare = MinerComparators::comparator(field, direction);
    std::stable_sort(records.begin(), records.end(),
                     [&](const MinerFields &a, const MinerFields &b) { return compare(a, b) < 0; });
    return addressesOf(records);
}

} // namespace

TEST(MinerFieldTable, EveryFieldReadsShowsAndWritesAsTheTableSays)
{
    ASSERT_EQ(fieldRows.size(), static_cast<std::size_t>(minerFieldCount));
    const MinerFields full = test_records::full();
    const MinerFields bare = test_records::bare();
    QStringList fullSlots, bareSlots;
    for (std::size_t i = 0; i < fieldRows.size(); ++i) {
        const FieldRow &row = fieldRows[i];
        SCOPED_TRACE(enumName(row.field));
        ASSERT_EQ(static_cast<std::size_t>(row.field), i);
        const MinerFieldDescription &description = MinerFieldDescriptions::describe(row.field);
        EXPECT_EQ(description.field(), row.field);
        EXPECT_EQ(
            description.debugText(),
            QStringLiteral("MinerFieldDescription<%1>(%2)").arg(row.valueType, enumNameText(row.field)));
        EXPECT_EQ(full.getFieldDisplayValue(row.field), QString::fromUtf8(row.fullDisplay));
        EXPECT_EQ(bare.getFieldDisplayValue(row.field), QString::fromUtf8(row.bareDisplay));
        EXPECT_EQ(full.getCsvDisplayValue(row.field),
                  QString::fromUtf8(row.fullCsv ? row.fullCsv : row.fullDisplay));
        // a value is of the field's type or absent
        const MinerFieldValue value = full.getFieldValue(row.field);
        if (hasValue(value)) {
            EXPECT_STREQ(minerFieldValueTypeName(value.index()), row.valueType);
        }
        fullSlots << slotText(row.fullDisplay);
        bareSlots << slotText(row.bareDisplay);
    }
    EXPECT_EQ(full.toString(), fullSlots.join('|'));
    EXPECT_EQ(bare.toString(), bareSlots.join('|'));
    EXPECT_EQ(bare.toString().count('|'), minerFieldCount - 1);
}

TEST(MinerFieldTable, PoolWorkerAndCoolingModeHaveNoEntry)
{
    const auto &table = MinerFieldDescriptions::fieldDescriptions();
    EXPECT_EQ(table.size(), 50u);
    for (const auto &[field, description] : table)
        EXPECT_EQ(description.field(), field);
    EXPECT_FALSE(table.contains(F::poolWorker));
    EXPECT_FALSE(table.contains(F::coolingMode));
    EXPECT_EQ(full().getFieldValue(F::coolingMode), MinerFieldValue(QStringLiteral("--")));
}

TEST(MinerFieldTable, TypedValuesAndTypeChecks)
{
    const MinerFields m = full();
    EXPECT_EQ(m.getTypedFieldValue<Hashrate>(F::hashrateDelta), (Hashrate{500, HrMeasureEnum::gHs}));
    EXPECT_EQ(m.getTypedFieldValue<TempRangeDto>(F::chipTempBoard4), std::nullopt);
    EXPECT_EQ(m.getTypedFieldValue<int>(F::range), 2);
    EXPECT_THROW(m.getTypedFieldValue<int>(F::hashrate), std::invalid_argument);
    const auto &compare = MinerFields::getFieldComparator(F::hashrate);
    EXPECT_THROW(compare(MinerFieldValue(3), MinerFieldValue()), std::invalid_argument);
    EXPECT_EQ(compare(MinerFieldValue(), MinerFieldValue()), 0);
}

TEST(MinerFieldTable, CommasLeaveTheCsvText)
{
    MinerFields m = bare();
    m.model = "S19, Pro#Stock";
    m.pools = {{{"stratum+tcp://a,b:1", "w", "p"}}};
    EXPECT_EQ(m.getCsvDisplayValue(F::model), "S19 Pro Stock");
    EXPECT_EQ(m.getCsvDisplayValue(F::pool1url), "stratum+tcp://ab:1");
}

TEST(MinerComparators, OrdersByEachFieldWithTheAddressAsTieBreak)
{
    using std::nullopt;
    const auto preset = [](std::optional<QString> name) {
        return [name](MinerFields &m) { m.minerPreset = name; };
    };
    const auto chains = [](std::optional<std::vector<ChainStateEnum>> states) {
        return [states](MinerFields &m) { m.chainState = states; };
    };
    const auto flag = [](std::optional<bool> value) {
        return [value](MinerFields &m) { m.devFeeOnline = value; };
    };
    const auto state = [](std::optional<MinerStateEnum> status, bool offline = false) {
        return [status, offline](MinerFields &m) {
            m.setMinerStatus(status);
            m.flags.setOffline(offline);
        };
    };
    const auto fans = [](std::vector<int> rpms) {
        return [rpms](MinerFields &m) { m.cooling = CoolingDto::fromRpmList(rpms); };
    };
    const auto worker = [](const char *name) {
        return [name](MinerFields &m) { m.pools = {{{"url", name, ""}}}; };
    };
    const auto model = [](const char *name) { return [name](MinerFields &m) { m.model = name; }; };
    using C = ChainStateEnum;
    struct Case {
        MinerFieldEnum field;
        std::vector<MinerFields> ascending;
    };
    const std::vector<Case> cases{
        {F::ip, {bare("10.0.0.2"), bare("10.0.0.10"), bare("10.0.1.1")}},
        {F::minerPreset,
         {with("10.0.0.4", preset(nullopt)), with("10.0.0.3", preset("eco")),
          with("10.0.0.2", preset("1500")), with("10.0.0.1", preset("3250"))}},
        {F::chainStatus,
         {with("10.0.0.6", chains(nullopt)), with("10.0.0.5", chains(std::vector<C>{})),
          with("10.0.0.4", chains({{C::initializing, C::failure}})),
          with("10.0.0.3", chains({{C::mining, C::initializing}})),
          with("10.0.0.2", chains({{C::mining, C::mining, C::mining}})),
          with("10.0.0.1", chains({{C::failure, C::mining, C::mining}}))}},
        {F::defFeeOnline,
         {with("10.0.0.3", flag(nullopt)), with("10.0.0.2", flag(false)), with("10.0.0.1", flag(true))}},
        {F::minerStatus,
         {with("10.0.0.4", state(nullopt)), with("10.0.0.3", state(MinerStateEnum::mining)),
          with("10.0.0.2", state(MinerStateEnum::failure)),
          with("10.0.0.1", state(MinerStateEnum::mining, true))}},
        {F::fanSpeed,
         {with("10.0.0.3", fans({})), with("10.0.0.2", fans({3000, 5000})), with("10.0.0.1", fans({6000}))}},
        // equal ignoring case: the address decides
        {F::pool1worker,
         {with("10.0.0.1", worker("ACC.b")), with("10.0.0.2", worker("acc.B")),
          with("10.0.0.3", worker("b"))}},
        // texts by character code: upper case first
        {F::model, {with("10.0.0.2", model("S19")), with("10.0.0.1", model("s9"))}},
        // by the name the list shows, then by the tags
        {F::model,
         {with("10.0.0.5", model("Antminer S19")), with("10.0.0.4", model("Antminer S19#Braiins")),
          with("10.0.0.3", model("Antminer S19#Stock")), with("10.0.0.2", model("Antminer S19 XP#Luxor")),
          with("10.0.0.1", model("Antminer S19j Pro#Stock"))}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sortedBy(c.ascending, c.field, OrderingDirectionEnum::asc), addressesOf(c.ascending))
            << enumName(c.field);
}

TEST(MinerComparators, DescendingKeepsAscendingAddressesForEqualValues)
{
    const auto rate = [](std::optional<Hashrate> value) {
        return [value](MinerFields &m) { m.hashrate = value; };
    };
    const std::vector<MinerFields> records{with("10.0.0.4", rate(Hashrate{900, HrMeasureEnum::gHs})),
                                           with("10.0.0.3", rate(Hashrate{1.2, HrMeasureEnum::tHs})),
                                           with("10.0.0.2", rate(std::nullopt)),
                                           with("10.0.0.1", rate(std::nullopt))};
    EXPECT_EQ(sortedBy(records, F::hashrate, OrderingDirectionEnum::desc),
              (QStringList{"10.0.0.3", "10.0.0.4", "10.0.0.1", "10.0.0.2"}));
    EXPECT_EQ(sortedBy(records, F::hashrate, OrderingDirectionEnum::asc),
              (QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.4", "10.0.0.3"}));
}

TEST(MinerFieldFilters, KindsAndChoicesPerField)
{
    using T = FilterTypeEnum;
    const std::map<MinerFieldEnum, FilterTypeEnum> kinds{{F::range, T::range},
                                                         {F::power, T::number},
                                                         {F::lockState, T::bool_},
                                                         {F::defFeeOnline, T::bool_},
                                                         {F::model, T::string},
                                                         {F::minerPreset, T::string},
                                                         {F::currentPreset, T::string},
                                                         {F::minPreset, T::string},
                                                         {F::topPreset, T::string},
                                                         {F::firmware, T::string},
                                                         {F::firmwareBuildName, T::string},
                                                         {F::firmwareBuildDate, T::string},
                                                         {F::platform, T::string},
                                                         {F::installType, T::string},
                                                         {F::minerStatus, T::string},
                                                         {F::poolAccount, T::string},
                                                         {F::coolingMode, T::string}};
    using Values = std::vector<MinerFieldValue>;
    const auto texts = [](std::initializer_list<const char *> items) {
        Values values;
        for (const char *item : items)
            values.emplace_back(QString::fromUtf8(item));
        return values;
    };
    // choices of test_records::full() and of a bare record; fields not listed have no getter
    const std::map<MinerFieldEnum, std::pair<std::optional<Values>, std::optional<Values>>> choices{
        {F::range, {Values{2}, Values{0}}},
        {F::model, {texts({"Antminer S19#Kelvo"}), texts({"Antminer"})}},
        {F::minerPreset, {texts({"3250"}), texts({"--"})}},
        {F::currentPreset, {texts({"1500"}), texts({"--"})}},
        {F::minPreset, {texts({"eco"}), texts({"--"})}},
        {F::topPreset, {texts({"4000"}), texts({"--"})}},
        {F::firmware, {texts({"1.2.3"}), texts({"--"})}},
        {F::firmwareBuildName, {texts({"build-7"}), texts({"--"})}},
        {F::firmwareBuildDate, {texts({"2024-02-28 01:02:03"}), texts({"--"})}},
        {F::platform, {texts({"cv"}), texts({"--"})}},
        {F::installType, {texts({"nand"}), texts({"--"})}},
        {F::minerStatus, {texts({"Auto tuning"}), texts({"--"})}},
        {F::poolAccount, {texts({"acc", "acc2"}), std::nullopt}},
        {F::poolWorker, {texts({"rig01.a", ""}), std::nullopt}},
        {F::coolingMode, {texts({"immers"}), texts({"--"})}},
    };
    const MinerFields full = test_records::full();
    const MinerFields bare = test_records::bare();
    for (const auto &[field, name] : EnumNames<MinerFieldEnum>::table) {
        SCOPED_TRACE(name);
        EXPECT_EQ(MinerFieldFilters::getFilterType(field), kinds.contains(field) ? kinds.at(field) : T::none);
        const MinerFieldVariantsGetter *getter = MinerFieldFilters::variantsGetter(field);
        ASSERT_EQ(getter != nullptr, choices.contains(field));
        if (getter) {
            EXPECT_EQ((*getter)(full), choices.at(field).first);
            EXPECT_EQ((*getter)(bare), choices.at(field).second);
        }
    }
}
