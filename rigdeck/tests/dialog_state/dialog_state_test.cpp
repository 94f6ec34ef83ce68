/*
 * Checks the remembered dialog state in three layers: its conversion from and to JSON, the edits
 * of its column lists, and its file on disk. The first two layers work on objects alone. The
 * storage tests prepare a file, preload the storage, install the record from readStored() with
 * setCurrent() and then edit it through current(). Saving runs beside the test, so the file is
 * looked at only after a flush or by polling.
 */
#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"
#include "shell_scope.h"

#include <QDir>
#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::ShellScope;
using testing_support::waitUntil;

namespace {

using F = MinerFieldEnum;

// Drops the visibilities and keeps the order, so that a test can compare positions alone.
std::vector<MinerFieldEnum> fields(const ColumnList &columns)
{
    std::vector<MinerFieldEnum> list;
    for (const auto &item : columns)
        list.push_back(item.column);
    return list;
}

// A column the list lacks gives nullopt, which equals neither true nor false, so a lost column
// cannot pass for a hidden one.
std::optional<bool> visibility(const ColumnList &columns, MinerFieldEnum field)
{
    for (const auto &item : columns)
        if (item.column == field)
            return item.isVisible;
    return std::nullopt;
}

// Parses without exceptions: empty or half-written bytes give a discarded value whose is_object()
// is false, so a polling condition just tries again.
Json parsed(const QByteArray &bytes)
{
    return Json::parse(bytes.toStdString(), nullptr, false);
}

} // namespace

// Each row holds a JSON text and either a check of the state read from it or the demand that
// fromJson() throws. A value of the wrong kind is not replaced by its default; it rejects the
// whole record.
TEST(DialogStateReadTest, ReadsEachKeyOrFailsTheWholeState)
{
    struct Case {
        const char *json;
        bool reads;
        // Stays empty in the rows that must fail. The loop leaves those rows before the call, as
        // calling an empty std::function throws.
        std::function<void(const UiDialogConstants &)> check = {};
    };
    const Case cases[] = {
        {R"({})", true,
         [](const UiDialogConstants &c) {
             // This asks whether the optionals hold a value, not what it is, so a stored 0 would
             // count as present.
             EXPECT_FALSE(c.values().install || c.values().update || c.values().viewType ||
                          c.values().skippedBuild || c.values().diagnosticReportsPath);
             // The interval has a default in place of an empty state: an absent key and a null
             // both read as 15, while a stored 0 stays 0.
             EXPECT_EQ(c.values().groupStatisticRefreshIntervalSeconds, 15);
             EXPECT_EQ(c.columnsConfiguration().viewConfiguration().model(),
                       DeviceColumnsConfiguration::defaultColumns());
         }},
        {R"({"groupStatisticRefreshIntervalSeconds": 30.7, "skippedBuild": 140.2})", true,
         [](const UiDialogConstants &c) {
             // Fractions are cut, not rounded: 30.7 gives 30 where rounding would give 31, and
             // 12.9 threads in a later row give 12.
             EXPECT_EQ(c.values().groupStatisticRefreshIntervalSeconds, 30);
             EXPECT_EQ(c.values().skippedBuild, 140);
         }},
        {R"({"groupStatisticRefreshIntervalSeconds": null})", true,
         [](const UiDialogConstants &c) { EXPECT_EQ(c.values().groupStatisticRefreshIntervalSeconds, 15); }},
        {R"({"groupStatisticRefreshIntervalSeconds": 0})", true,
         [](const UiDialogConstants &c) { EXPECT_EQ(c.values().groupStatisticRefreshIntervalSeconds, 0); }},
        {R"({"viewType": "overview", "viewMode": "pools", "overviewMode": "temperature", "overviewSize": "small",
             "install": {"folder": "/fw", "threads": 12.9, "port": null}, "diagnosticReportsPath": "/r"})",
         true,
         [](const UiDialogConstants &c) {
             EXPECT_EQ(c.values().viewType, MinerListViewTypeEnum::overview);
             EXPECT_EQ(c.values().viewMode, MinerListViewModeEnum::pools);
             EXPECT_EQ(c.values().overviewMode, MinerListOverviewModeEnum::temperature);
             EXPECT_EQ(c.values().overviewSize, MinerListOverviewSizeEnum::small);
             // The expected value leaves port unset, so the null port in the JSON must read like
             // an absent one.
             EXPECT_EQ(c.values().install,
                       (InstallDialogConstants{.folder = QStringLiteral("/fw"), .threads = 12}));
             EXPECT_EQ(c.values().diagnosticReportsPath, QStringLiteral("/r"));
         }},
        // A stored list keeps its order and visibilities, gets the missing default columns after
        // it and keeps the columns the defaults lack.
        {R"({"columnsConfiguration": {
              "viewConfiguration": {"model": [{"column": "range", "isVisible": true},
                                              {"column": "mac", "isVisible": false},
                                              {"column": "ip", "isVisible": true}]},
              "exportConfiguration": {"model": []}}})",
         true,
         [](const UiDialogConstants &c) {
             const auto &view = c.columnsConfiguration().viewConfiguration().model();
             // The three stored columns and the 44 defaults not among them (46 without mac and ip)
             // make 47. The extra one is range.
             ASSERT_EQ(view.size(), 47u);
             // After the stored three come the missing defaults in their own order. That order
             // starts with ip, mac, model, and the first two are already placed, so model is next.
             EXPECT_THAT(std::vector(view.begin(), view.begin() + 5),
                         testing::ElementsAre(
                             ColumnConfigurationItem{F::range, true}, ColumnConfigurationItem{F::mac, false},
                             ColumnConfigurationItem{F::ip, true}, ColumnConfigurationItem{F::model, true},
                             ColumnConfigurationItem{F::serial, false}));
             // An empty stored list goes through the same completion and ends up as the full
             // default list.
             EXPECT_EQ(c.columnsConfiguration().exportConfiguration().model(),
                       DeviceColumnsConfiguration::defaultColumns());
         }},
        {R"({"viewType": "grid"})", false},
        {R"({"skippedBuild": "134"})", false},
        {R"({"skippedBuild": true})", false},
        {R"({"install": {"threads": "8"}})", false},
        {R"({"columnsConfiguration": {"viewConfiguration": {"model": []}}})", false},
        {R"({"columnsConfiguration": {"viewConfiguration": {"model": [{"column": "nope", "isVisible": true}]},
              "exportConfiguration": {"model": []}}})",
         false},
        {R"({"columnsConfiguration": {"viewConfiguration": {"model": [{"column": "ip", "isVisible": 1}]},
              "exportConfiguration": {"model": []}}})",
         false},
        {R"({"columnsConfiguration": {"viewConfiguration": {}, "exportConfiguration": {"model": []}}})",
         false},
    };
    // The failing rows cover unknown enum names, values of another JSON type (a string or true for
    // a number, 1 for a boolean) and incomplete column settings. Leaving out columnsConfiguration
    // altogether is fine, but once it is there both of its lists must be too.
    for (const auto &c : cases) {
        // All rows share the same assertions, so a failure has to name the JSON it came from.
        SCOPED_TRACE(c.json);
        const Json json = Json::parse(c.json);
        if (!c.reads) {
            EXPECT_ANY_THROW(UiDialogConstants::fromJson(json));
            continue;
        }
        const auto constants = UiDialogConstants::fromJson(json);
        c.check(*constants);
        constants->dispose();
    }
}

TEST(DialogStateWriteTest, WritesAllTenKeysWithNullsAndBothColumnLists)
{
    const Json json = UiDialogConstants::defaults().toJson();
    std::vector<std::string> keys;
    for (const auto &[key, value] : json.items())
        keys.push_back(key);
    // ElementsAre compares the order too, so toJson() must add the keys in this sequence and Json
    // must keep it. A new key has to be entered here as well.
    EXPECT_THAT(keys, testing::ElementsAre("install", "update", "viewType", "viewMode", "overviewMode",
                                           "overviewSize", "columnsConfiguration", "skippedBuild",
                                           "diagnosticReportsPath", "groupStatisticRefreshIntervalSeconds"));
    // A field without a value is written as null and its key is not left out; at() would throw for
    // a missing key.
    for (const char *key : {"install", "update", "viewType", "viewMode", "overviewMode", "overviewSize",
                            "skippedBuild", "diagnosticReportsPath"})
        EXPECT_TRUE(json.at(key).is_null()) << key;
    EXPECT_EQ(json.at("groupStatisticRefreshIntervalSeconds"), 15);
    const Json &view = json.at("columnsConfiguration").at("viewConfiguration").at("model");
    ASSERT_EQ(view.size(), 46u);
    EXPECT_EQ(view.front(), Json({{"column", "ip"}, {"isVisible", true}}));
    EXPECT_EQ(json.at("columnsConfiguration").at("exportConfiguration"),
              json.at("columnsConfiguration").at("viewConfiguration"));
    // What is written reads back the same.
    EXPECT_EQ(UiDialogConstants::fromJson(json)->toJson(), json);
}

TEST(ColumnConfigurationTest, EditsTheCompleteAndTheViewList)
{
    DeviceColumnsConfiguration columns(DeviceColumnsConfiguration::defaultColumns());
    int published = 0;
    QObject::connect(&columns, &AppChangeNotifier::changed, [&] { ++published; });

    const auto before = columns.model();
    // The target index counts the list as it is before the item is taken out, so moving 2 to 5
    // puts the item at index 4. A move up needs no such correction, and (4, 2) restores the old
    // list.
    columns.onReorder(2, 5);
    EXPECT_EQ(columns.model()[4].column, before[2].column);
    columns.onReorder(4, 2);
    EXPECT_EQ(columns.model(), before);

    // Pool 2 moves before pool 1 with its worker; the hotel fee group keeps its order.
    columns.onViewReorder(F::pool2url, -1);
    // The offset of a view move counts the columns that view shows, not the entries of the
    // complete list: -1 takes pool2url past both pool1url and pool1worker.
    const auto list = fields(columns.model());
    const auto pool1 = std::ranges::find(list, F::pool1url) - list.begin();
    // The slice starts two places before pool1url, so it needs at least two entries in front of
    // it.
    EXPECT_THAT(std::vector(list.begin() + pool1 - 2, list.begin() + pool1 + 2),
                testing::ElementsAre(F::pool2url, F::pool2worker, F::pool1url, F::pool1worker));
    // In the pools view three pool urls stand before hotelFeeUrl, so -3 asks for the place in
    // front of them all.
    columns.onViewReorder(F::hotelFeeUrl, -3);
    const auto moved = fields(columns.model());
    const auto fee = std::ranges::find(moved, F::hotelFeeUrl) - moved.begin();
    EXPECT_THAT(
        std::vector(moved.begin() + fee, moved.begin() + fee + 4),
        testing::ElementsAre(F::hotelFeeUrl, F::hotelFeeEnabled, F::hotelFeeWorker, F::hotelFeePercent));
    // A column lost or doubled while a group is moved would change the total.
    EXPECT_EQ(moved.size(), 46u);

    // A move down lands one place earlier, as a drag reports it.
    DeviceColumnsConfiguration fresh(DeviceColumnsConfiguration::defaultColumns());
    fresh.onViewReorder(F::ip, 3);
    const auto reordered = fields(fresh.model());
    // ip starts at index 0 and an offset of 3 leaves it at index 2, behind mac and model.
    EXPECT_THAT(std::vector(reordered.begin(), reordered.begin() + 3),
                testing::ElementsAre(F::mac, F::model, F::ip));

    columns.setFieldVisibility(F::pool1url, false);
    // A url and its worker move together, but each keeps its own visibility.
    EXPECT_EQ(visibility(columns.model(), F::pool1url), false);
    EXPECT_EQ(visibility(columns.model(), F::pool1worker), true);

    columns.resetToDefault();
    EXPECT_EQ(columns.model(), DeviceColumnsConfiguration::defaultColumns());
    // Two onReorder, two onViewReorder, one setFieldVisibility and one resetToDefault call publish
    // once each. The moves of fresh are not counted, as the signal is connected to columns alone.
    EXPECT_EQ(published, 6);

    // The view shows one column for each group, so the workers and the other fee fields are absent
    // although the complete list has them.
    EXPECT_THAT(fields(columns.getColumns(MinerListViewModeEnum::pools)),
                testing::ElementsAre(F::pool1url, F::pool2url, F::pool3url, F::hotelFeeUrl));
    EXPECT_THAT(fields(columns.getHeaderConfig()), testing::ElementsAre(F::ip, F::mac, F::model));
    EXPECT_EQ(columns.getColumns(MinerListViewModeEnum::custom).size(), 21u);
    QString text;
    // The temporary QDebug is gone at the end of this statement, which leaves the text complete
    // for the next line; trimmed() takes off the space QDebug puts after a value.
    QDebug(&text) << ColumnConfigurationItem{F::ip, true};
    EXPECT_EQ(text.trimmed(), QStringLiteral("ip-true"));
    EXPECT_TRUE(columns.toString().startsWith(QStringLiteral("Controller: ")));

    // A disposed controller publishes nothing.
    columns.dispose();
    columns.setFieldVisibility(F::ip, false);
    EXPECT_EQ(visibility(columns.model(), F::ip), true);
    EXPECT_EQ(published, 6);
}

// Base of the tests that go through real files. written() reads the saved file anew on each call,
// so a polling condition sees a later save.
class DialogStateStorageTest : public testing::Test {
protected:
    // Belongs between writing a test's files and calling readStored().
    void preload() { await(StorageService::preloadData()); }
    static Json written() { return parsed(ShellScope::read(ShellScope::dataFile(StorageFile::uiConstants))); }

    ShellScope scope;
};

// The data folder has no file at first, so the state comes from the one beside the executable. The
// save must go to the data folder, which is why written() becomes an object only after the update.
TEST_F(DialogStateStorageTest, ReadsTheStateBesideTheProgramAndSavesChangesIntoTheDataFolder)
{
    scope.write(scope.executableFile(StorageFile::uiConstants), R"({"skippedBuild": 140})");
    preload();
    UiDialogConstants::setCurrent(UiDialogConstants::readStored());
    EXPECT_EQ(UiDialogConstants::currentOrDefaults().values().skippedBuild, 140);

    // Only viewType is named here; the fields left out keep their values, so skippedBuild must
    // still be 140 in the saved file.
    UiDialogConstants::current()->updateWith({.viewType = MinerListViewTypeEnum::compact});
    ASSERT_TRUE(waitUntil([] { return written().is_object(); }));
    EXPECT_EQ(written().at("viewType"), "compact");
    EXPECT_EQ(written().at("skippedBuild"), 140);
}

// Each run stands for one start and stop of the services. The second run works with a new record,
// so its edit gets saved only if saving is tied to that record too and not just to the first one.
TEST_F(DialogStateStorageTest, ColumnEditsStillSaveAfterTheServicesStartAgain)
{
    scope.write(ShellScope::dataFile(StorageFile::uiConstants), R"({"viewMode": "custom"})");
    preload();
    for (int run = 0; run < 2; ++run) {
        UiDialogConstants::setCurrent(UiDialogConstants::readStored());
        // Each run shows a different column, so the final check can tell which run's edit got
        // lost.
        UiDialogConstants::current()->columnsConfiguration().viewConfiguration().setFieldVisibility(
            run == 0 ? F::serial : F::psuModel, true);
        // Waits for pending writes while the record still exists, before it is disposed and
        // removed.
        await(StorageService::flush());
        UiDialogConstants::current()->dispose(); // the services stop
        UiDialogConstants::setCurrent(nullptr);
    }
    const Json model = written().at("columnsConfiguration").at("viewConfiguration").at("model");
    // A column that is not in the file counts as hidden, so losing it fails the test as well.
    const auto visible = [&model](const char *field) {
        for (const auto &item : model)
            if (item.at("column") == field)
                return item.at("isVisible").get<bool>();
        return false;
    };
    EXPECT_TRUE(visible("serial"));
    EXPECT_TRUE(visible("psuModel"));
    // The column edits save the whole record, so a value they did not touch must survive both
    // runs.
    EXPECT_EQ(written().at("viewMode"), "custom");
}

// The stored text is valid JSON; the unknown view type alone makes it unreadable as a state. The
// good skippedBuild beside it is therefore not taken over either.
TEST_F(DialogStateStorageTest, KeepsAnUnreadableFileAsideBeforeTheDefaultsReplaceIt)
{
    const QByteArray unreadable = R"({"viewType": "grid", "skippedBuild": 150})";
    scope.write(ShellScope::dataFile(StorageFile::uiConstants), unreadable);
    preload();
    UiDialogConstants::setCurrent(UiDialogConstants::readStored());
    EXPECT_FALSE(UiDialogConstants::current()->values().skippedBuild);

    UiDialogConstants::current()->updateWith({.urgent = true}); // saves the whole record at once
    // The old file is an object too, so the wait also asks for a null viewType, which the
    // replacement has and the old text lacks.
    ASSERT_TRUE(waitUntil([] { return written().is_object() && written().at("viewType").is_null(); }));
    const QDir folder = QFileInfo(ShellScope::dataFile(StorageFile::uiConstants)).absoluteDir();
    // The end of the copy's name varies, hence the wildcard. The copy may appear later than the
    // new file, so it gets its own wait.
    ASSERT_TRUE(
        waitUntil([&] { return !folder.entryList({QStringLiteral("defaults.json.broken-*")}).isEmpty(); }));
    const QString aside =
        folder.filePath(folder.entryList({QStringLiteral("defaults.json.broken-*")}).first());
    // Comparing parsed values ignores spacing but still demands the old content, with grid and
    // 150.
    EXPECT_EQ(parsed(ShellScope::read(aside)), Json::parse(unreadable.toStdString()));
}

TEST_F(DialogStateStorageTest, TheStandInBeforeTheStartSavesNothing)
{
    preload();
    UiDialogConstants::defaults().columnsConfiguration().viewConfiguration().setFieldVisibility(F::serial,
                                                                                                true);
    UiDialogConstants::defaults().updateWith({.skippedBuild = 7, .urgent = true});
    // Without the flush a save still under way would go unnoticed, and the missing file would
    // prove nothing.
    await(StorageService::flush());
    EXPECT_FALSE(QFile::exists(ShellScope::dataFile(StorageFile::uiConstants)));
    // Takes back the visibility edit, so that it does not carry over to other tests that read
    // defaults().
    UiDialogConstants::defaults().columnsConfiguration().viewConfiguration().resetToDefault();
}
