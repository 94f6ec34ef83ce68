/*
 * Runs the presets and farms services against real files in a temporary folder and checks what
 * they load, save and keep aside. A typical test writes files, preloads them into StorageService,
 * initializes a service, then changes it and reads the disk after a flush. The services and the
 * storage settings are static state, so the fixture configures them before each test and disposes
 * of them afterwards. Preloading comes before a service is used, because that is how the stored
 * data reaches it.
 */
#include "no_time_limit.h"
#include "services/farms_service/farms_service.h"
#include "services/logging_service/logging_service.h"
#include "services/presets_service/presets_service.h"
#include "services/storage_service/storage_service.h"
#include "test_event_loop.h"
#include "util/files/base_directories.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing_support::await;

namespace {

// Inserted as a JSON value into larger texts, so the callers add the closing braces of the objects
// around it.
const char *const modifiersJson =
    R"({"ordering": {"hashrate": "desc"}, "grouping": null, "filters": {}, "isolatedIps": [], "search": "s19"})";

class FarmsPresetsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        BaseDirectories::set(tmp.filePath(QStringLiteral("support")), tmp.filePath(QStringLiteral("logs")));
        // With a 200 ms throttle an ordinary save may still be pending when a test looks at the
        // disk, which is why the tests flush before reading. Reads get no deadline, so a slow
        // machine does not change the outcome.
        StorageService::configure({.throttleDuration = 200ms,
                                   .readDeadline = testing_support::noTimeLimit,
                                   .olderFolder = tmp.filePath(QStringLiteral("exe"))});
    }

    void TearDown() override
    {
        // Pending writes have to finish while the directories still point into the temporary
        // folder; the services and the paths are reset only after that.
        await(StorageService::flush());
        FarmsService::dispose();
        PresetsService::dispose();
        LoggingService::dispose();
        BaseDirectories::set({}, {});
    }

    static QString path(StorageFile file) { return StorageService::dataFilePath(file); }

    // A failed assertion here leaves only this helper, not the calling test. The file is closed
    // when the helper returns, so its bytes are ready for preload.
    static void writeFile(StorageFile file, const QByteArray &bytes)
    {
        // Opening a file for writing does not create its parent folders.
        QDir().mkpath(QFileInfo(path(file)).absolutePath());
        QFile out(path(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    // A file that cannot be opened reads as empty bytes, so a missing file shows up in the callers
    // as a mismatch or a JSON parse error.
    static QByteArray readFile(const QString &name)
    {
        QFile in(name);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // The files as the application finds them at start-up.
    static void preload() { await(StorageService::preloadData()); }

    // Flushes first, so the result is the newest saved state and not what an earlier write left on
    // disk.
    static Json written(StorageFile file)
    {
        await(StorageService::flush());
        return Json::parse(readFile(path(file)).toStdString());
    }

    // Lists the copies named after the storage file with ".broken-" and a varying ending, in the
    // same folder as the file itself.
    QStringList keptAside(StorageFile file) const
    {
        return QDir(QFileInfo(path(file)).absolutePath())
            .entryList({storageFileName(file) + QStringLiteral(".broken-*")}, QDir::Files);
    }

    // Each test gets its own fixture object and so an empty folder, which is deleted after
    // TearDown has flushed the last writes.
    QTemporaryDir tmp;
};

Farm farm(const char *name, const char *range)
{
    return Farm(QString::fromLatin1(name), {IpAddressRange::parse(QString::fromLatin1(range))});
}

QStringList names(const QList<Farm> &farms)
{
    QStringList result;
    for (const Farm &group : farms)
        result << group.name();
    return result;
}

TEST_F(FarmsPresetsTest, PoolPresetsStayAndFilterPresetsAreTakenOverFromTheOlderFile)
{
    writeFile(StorageFile::presets, R"({"pools": {
        "main": {"name": "main", "description": "two slots", "data": [{"poolIndex": 0, "url": "stratum+tcp://a:3333", "worker": "w", "pass": null}, null]},
        "backup": {"name": "backup", "data": []}
    }})");
    // In the older file the key maps straight to the modifiers, with no name or description around
    // them. The preset taken over therefore gets its name from the key "S19 only" and has no
    // description.
    writeFile(StorageFile::filters, QByteArray(R"({"filters": {"S19 only": )") + modifiersJson + "}}");
    const QByteArray olderFilters = readFile(path(StorageFile::filters));
    preload();

    PresetsService::initialize();
    const PresetsStorageDto &presets = PresetsService::instance().presets();
    ASSERT_EQ(presets.pools.size(), 2u);
    const PoolPreset &main = presets.pools.at(QStringLiteral("main"));
    EXPECT_EQ(main.description, "two slots");
    ASSERT_EQ(main.data.size(), 2u);
    EXPECT_EQ(main.data[0]->url, "stratum+tcp://a:3333");
    // A null slot stays in the list as an empty optional, so the slots after it would keep their
    // positions.
    EXPECT_FALSE(main.data[1]);
    EXPECT_FALSE(presets.pools.at(QStringLiteral("backup")).description);

    ASSERT_EQ(presets.filters.size(), 1u);
    const FilterPreset &taken = presets.filters.at(QStringLiteral("S19 only"));
    EXPECT_EQ(taken.name, "S19 only");
    EXPECT_FALSE(taken.description);
    EXPECT_EQ(taken.data, MinerListModifiers::fromJson(Json::parse(modifiersJson)));

    // They reach "presets.json" with the next save; "filters.json" is never written.
    PresetsService::instance().updatePoolPresets({});
    // Only the pools were updated, to an empty map, yet the filters must be in the file too: a
    // save writes both maps together.
    const Json saved = written(StorageFile::presets);
    EXPECT_EQ(saved["filters"]["S19 only"]["name"], "S19 only");
    EXPECT_TRUE(saved["pools"].empty());
    EXPECT_EQ(readFile(path(StorageFile::filters)), olderFilters);
}

// One stored filter preset is enough to stop the takeover: the two files are not merged, so
// "older" must not appear beside "mine". The file has no "pools" key, which reads as no pool
// presets.
TEST_F(FarmsPresetsTest, StoredFilterPresetsLeaveTheOlderFileAlone)
{
    writeFile(StorageFile::presets,
              QByteArray(R"({"filters": {"mine": {"name": "mine", "description": null, "data": )") +
                  modifiersJson + "}}}");
    writeFile(StorageFile::filters, QByteArray(R"({"filters": {"older": )") + modifiersJson + "}}");
    preload();

    PresetsService::initialize();
    const PresetsStorageDto &presets = PresetsService::instance().presets();
    EXPECT_EQ(presets.filters.size(), 1u);
    EXPECT_EQ(presets.filters.count(QStringLiteral("mine")), 1u);
    EXPECT_TRUE(presets.pools.empty());
}

TEST_F(FarmsPresetsTest, PresetsWrittenReadBackTheSame)
{
    preload();
    PoolPreset pools;
    pools.name = QStringLiteral("night");
    pools.data = {PoolChange{.poolIndex = 1, .url = "stratum+tcp://n:1", .worker = "acc.{ip}", .pass = "x"},
                  std::nullopt};
    FilterPreset filters;
    filters.name = QStringLiteral("hot");
    filters.description = QStringLiteral("hottest first");
    filters.data = MinerListModifiers::fromJson(Json::parse(modifiersJson));
    // Two updates in a row end up in one file, so the second must carry the filters set by the
    // first.
    PresetsService::instance().updateFilterPresets({{filters.name, filters}});
    PresetsService::instance().updatePoolPresets({{pools.name, pools}});

    const Json saved = written(StorageFile::presets);
    // The empty slot is written as null and not left out, otherwise the list would come back one
    // slot shorter.
    EXPECT_EQ(saved["pools"]["night"]["data"][1], nullptr);
    const PresetsStorageDto read = PresetsStorageDto::fromJson(saved);
    EXPECT_EQ(read.pools.at(QStringLiteral("night")), pools);
    EXPECT_EQ(read.filters.at(QStringLiteral("hot")), filters);
    EXPECT_EQ(PresetsService::instance().presets().filters.at(QStringLiteral("hot")), filters);

    EXPECT_EQ(filters.copyWith(QStringLiteral("hotter")).data, filters.data);
    // An absent name means "keep the current one", while the description and the slots are
    // replaced.
    EXPECT_EQ(pools.copyWith(std::nullopt, QStringLiteral("d"), PoolSlots{}).name, "night");
}

TEST_F(FarmsPresetsTest, UnreadablePresetsAreKeptAsideOnceAtTheStartAndTheOlderFiltersTakenOver)
{
    // Well-formed JSON of the wrong shape: "data" is an object where a list of slots is expected,
    // so the failure comes from reading the presets and not from parsing the text.
    const QByteArray unreadable = R"({"pools": {"main": {"name": "main", "data": {"poolIndex": 0}}}})";
    writeFile(StorageFile::presets, unreadable);
    writeFile(StorageFile::filters, QByteArray(R"({"filters": {"older": )") + modifiersJson + "}}");
    preload();

    PresetsService::initialize();
    EXPECT_TRUE(PresetsService::instance().presets().pools.empty());
    EXPECT_EQ(PresetsService::instance().presets().filters.size(), 1u);
    await(StorageService::flush());
    EXPECT_EQ(keptAside(StorageFile::presets).size(), 1) << "kept at the start, so the user hears of it";
    EXPECT_EQ(readFile(path(StorageFile::presets)), unreadable) << "nothing replaced the file yet";

    PresetsService::instance().updatePoolPresets({});
    EXPECT_TRUE(written(StorageFile::presets)["pools"].empty());
    // A second save must not make another copy: by now the file holds readable presets, and the
    // count below stays at 1.
    PresetsService::instance().updatePoolPresets({});
    await(StorageService::flush());
    const QStringList aside = keptAside(StorageFile::presets);
    ASSERT_EQ(aside.size(), 1);
    const QString asidePath =
        QFileInfo(path(StorageFile::presets)).absolutePath() + QLatin1Char('/') + aside[0];
    // Compared as parsed JSON, so the copy has to hold the same content but may be formatted
    // differently.
    EXPECT_EQ(Json::parse(readFile(asidePath).toStdString()), Json::parse(unreadable.toStdString()));
}

struct UnreadablePresets {
    const char *name;
    const char *json;
};

// Needs no folder or services, since it calls only the reading of the JSON, so it does not derive
// from the fixture above.
class UnreadablePresetsTest : public testing::TestWithParam<UnreadablePresets> { };

TEST_P(UnreadablePresetsTest, Throws)
{
    // Parsing happens inside the same check, so a typo in a case's JSON would also pass as a
    // throw. Keep the texts of new cases well-formed.
    EXPECT_ANY_THROW(PresetsStorageDto::fromJson(Json::parse(GetParam().json)));
}

// Each case breaks one rule of the format. The last argument turns the case name into the test
// name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadablePresetsTest,
    testing::Values(UnreadablePresets{"NameNotText", R"({"pools": {"a": {"name": 1, "data": []}}})"},
                    UnreadablePresets{"PoolDataNotList", R"({"pools": {"a": {"name": "a", "data": {}}}})"},
                    UnreadablePresets{"FilterDataNotObject",
                                      R"({"filters": {"a": {"name": "a", "data": []}}})"},
                    UnreadablePresets{"NoData", R"({"filters": {"a": {"name": "a"}}})"},
                    UnreadablePresets{"PresetNotObject", R"({"pools": {"a": []}})"},
                    UnreadablePresets{"MapNotObject", R"({"pools": []})"}),
    [](const auto &info) { return std::string(info.param.name); });

// A null list is a valid way to say "no groups" and must not be treated as unreadable.
TEST_F(FarmsPresetsTest, FarmsWithoutGroupsLoadAsNone)
{
    writeFile(StorageFile::farms, R"({"farms": null})");
    preload();
    FarmsService::initialize();
    EXPECT_TRUE(FarmsService::instance().farms().isEmpty());
}

TEST_F(FarmsPresetsTest, SavedFarmsAreWrittenAtOnceWhenUrgentAndLoadBack)
{
    preload();
    FarmsService::instance().saveFarms(
        {farm("Hall A", "10.0.0.1-10.0.0.9"), farm("Hall B", "10.0.1.1-10.0.1.9")}, true);
    // Polls for the file instead of flushing, because a flush would also write a save that was not
    // urgent and so prove nothing about urgency.
    ASSERT_TRUE(testing_support::waitUntil([] { return QFile::exists(path(StorageFile::farms)); }, 5s));
    EXPECT_THAT(names(FarmsService::instance().farms()), testing::ElementsAre("Hall A", "Hall B"));

    // Drops the groups held in memory, so those checked below can only come from the file that
    // preload reads again.
    FarmsService::dispose();
    preload();
    FarmsService::initialize();
    const QList<Farm> &loaded = FarmsService::instance().farms();
    EXPECT_THAT(names(loaded), testing::ElementsAre("Hall A", "Hall B"));
    EXPECT_EQ(loaded[1].toJson(), farm("Hall B", "10.0.1.1-10.0.1.9").toJson());
}

// Groups saved from where they live are taken a slice at a time: meanwhile the service already
// gives them, and a later save, or a flush as at quit, leaves the newest groups on disk.
TEST_F(FarmsPresetsTest, GroupsTakenWhereTheyLiveAreTheServicesAtOnceAndTheNewestIsStored)
{
    preload();
    FarmsService &service = FarmsService::instance();
    // Leaves an ordinary save behind that the next one has to supersede.
    service.saveFarms({farm("Old", "10.0.0.1-10.0.0.9")});
    QList<Farm> many;
    for (int i = 0; i < 3000; ++i)
        many.append(Farm(QStringLiteral("Hall %1").arg(i), {}));
    service.saveFarms(FarmsSource::of(many), true);
    // Nothing has been awaited since the save, so the service must answer with the new groups
    // before they are all taken.
    EXPECT_EQ(names(service.farms()), names(many));

    // Comes while the 3000 groups may still be on their way to disk; after the flush the file must
    // hold this one group, not the longer, older list.
    service.saveFarms(FarmsSource::of({farm("Hall A", "10.0.0.1-10.0.0.9")}));
    EXPECT_THAT(names(service.farms()), testing::ElementsAre("Hall A"));
    await(StorageService::flush());
    EXPECT_EQ(written(StorageFile::farms)["farms"].size(), 1u);
    EXPECT_EQ(written(StorageFile::farms)["farms"][0]["name"], "Hall A");

    service.saveFarms(FarmsSource::of(many));
    // The save before this was not urgent and its groups may not all be taken yet, so the flush
    // has to wait for the whole list, not just for writes already queued.
    await(StorageService::flush());
    EXPECT_EQ(written(StorageFile::farms)["farms"].size(), 3000u);
    EXPECT_EQ(names(service.farms()), names(many));
}

TEST_F(FarmsPresetsTest, FarmsWithAnUnreadableGroupAreKeptAsideFromTheNextSave)
{
    // One sound group next to one whose name is a number. The bad one makes the whole list
    // unreadable, so the service starts with no groups instead of only "Hall A".
    const Json stored = {{"farms", Json::array({farm("Hall A", "10.0.0.1-10.0.0.9").toJson(),
                                                Json{{"name", 5}, {"ranges", Json::array()}}})}};
    writeFile(StorageFile::farms, QByteArray::fromStdString(stored.dump()));
    preload();

    FarmsService::initialize();
    EXPECT_TRUE(FarmsService::instance().farms().isEmpty());
    FarmsService::instance().saveFarms({farm("New", "10.0.2.1-10.0.2.2")}, true);

    // Reading through written also flushes, so the copy is complete before the folder is listed.
    EXPECT_EQ(written(StorageFile::farms)["farms"][0]["name"], "New");
    const QStringList aside = keptAside(StorageFile::farms);
    ASSERT_EQ(aside.size(), 1);
    const QString asidePath =
        QFileInfo(path(StorageFile::farms)).absolutePath() + QLatin1Char('/') + aside[0];
    // The copy holds both groups, so the sound "Hall A" is not lost when "New" replaces the file.
    EXPECT_EQ(Json::parse(readFile(asidePath).toStdString()), stored);
}

} // namespace
