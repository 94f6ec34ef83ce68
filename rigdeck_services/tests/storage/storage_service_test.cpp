#include "held_global_pool.h"
#include "no_time_limit.h"
#include "qt_printers.h"
#include "recording_notificator.h"
#include "scratch_mount.h"
#include "services/isolate_service/isolate_service.h"
#include "services/logging_service/logging_service.h"
#include "services/presets_service/presets_service.h"
#include "services/settings_service/settings_service.h"
#include "services/storage_service/data_file_access.h"
#include "services/storage_service/storage_service.h"
#include "test_event_loop.h"
#include "util/files/base_directories.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::spin;
using testing_support::waitUntil;

namespace {

class StorageServiceTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        QDir(tmp.path()).mkpath(QStringLiteral("exe"));
        BaseDirectories::set(tmp.filePath(QStringLiteral("support")), tmp.filePath(QStringLiteral("logs")));
        StorageService::configure(options());
    }

    // Reads here are judged by what the files hold, never by how busy the machine is: the read
    // deadline, which a JSON bomb's read nears on a loaded machine, has a test of its own.
    StorageService::Options options() const
    {
        return {.throttleDuration = throttle,
                .readDeadline = std::chrono::hours(1),
                .olderFolder = tmp.filePath(QStringLiteral("exe"))};
    }

    void TearDown() override
    {
        await(StorageService::flush());
        // What a test's start set aside waits for a window that never came: the next test's
        // window must not show it.
        NotificationService::dispose();
        LoggingService::dispose();
        BaseDirectories::set({}, {});
    }

    // A start while the reads are held (`HeldGlobalPool`): it goes on without them once its read
    // deadline of 200 ms has passed.
    void startWhileStuck(const testing_support::HeldGlobalPool & /*held*/) const
    {
        StorageService::configure({.throttleDuration = throttle,
                                   .readDeadline = 200ms,
                                   .olderFolder = tmp.filePath(QStringLiteral("exe"))});
        await(StorageService::preloadData(), 5s);
    }

    static QString path(StorageFile file) { return StorageService::dataFilePath(file); }
    QString olderPath(StorageFile file) const
    {
        return tmp.filePath(QStringLiteral("exe/") + storageFileName(file));
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static Json readJson(const QString &path) { return Json::parse(readFile(path).toStdString()); }
    // The permission bits, as ls shows them in octal; links are not followed.
    static mode_t modeOf(const QString &path)
    {
        struct stat info { };
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
    }
    // The files kept aside for the data file, oldest first.
    static QStringList keptAside(const QString &dataFile)
    {
        const QFileInfo info(dataFile);
        const QDir folder = info.absoluteDir();
        QStringList paths;
        for (const QString &name : folder.entryList({info.fileName() + QStringLiteral(".broken-*")},
                                                    QDir::AllEntries | QDir::System, QDir::Name))
            paths << folder.filePath(name);
        return paths;
    }

    // Waits for a write, then removes the file, so that any further write shows up as well.
    static Json takeWrittenJson(StorageFile file)
    {
        EXPECT_TRUE(waitUntil([&] { return QFile::exists(path(file)); }));
        Json content = readJson(path(file));
        QFile::remove(path(file));
        return content;
    }

    // What the notifications say: their keys, each with its arguments.
    static std::vector<std::pair<QString, AppNotification::MessageArgs>> told()
    {
        std::vector<std::pair<QString, AppNotification::MessageArgs>> notes;
        if (auto *service = NotificationService::current())
            for (const auto &notification : service->notifications())
                notes.emplace_back(notification->message(), notification->messageArgs());
        return notes;
    }
    static QStringList toldKeys()
    {
        QStringList keys;
        for (const auto &[key, args] : told())
            keys << key;
        return keys;
    }

    QTemporaryDir tmp;
    std::chrono::milliseconds throttle = 500ms;
};

TEST_F(StorageServiceTest, ABurstOfSavesIsOneWriteOfTheLastContentAfterTheDelay)
{
    StorageService::saveData(StorageFile::presets, {{"n", 1}});
    spin(100ms);
    StorageService::saveData(StorageFile::presets, {{"n", 2}});
    EXPECT_EQ(StorageService::readData(StorageFile::presets), Json({{"n", 2}}));
    EXPECT_FALSE(QFile::exists(path(StorageFile::presets)));

    EXPECT_EQ(takeWrittenJson(StorageFile::presets), Json({{"n", 2}}));
    spin(throttle + 200ms);
    EXPECT_FALSE(QFile::exists(path(StorageFile::presets)));
}

TEST_F(StorageServiceTest, AnUrgentSaveWritesAtOnceAndEndsTheWaitingDelay)
{
    throttle = 400ms;
    StorageService::configure(options());
    StorageService::saveData(StorageFile::farms, {{"farms", 1}});
    StorageService::saveData(StorageFile::farms, {{"farms", 2}}, true);

    EXPECT_EQ(takeWrittenJson(StorageFile::farms), Json({{"farms", 2}}));
    spin(throttle + 200ms);
    EXPECT_FALSE(QFile::exists(path(StorageFile::farms)));
}

// Content made off the main thread is saved once made, unless a later save of the file came
// first; a flush waits for what is being made.
TEST_F(StorageServiceTest, ContentMadeOffTheMainThreadIsSavedUnlessALaterSaveCameFirst)
{
    auto held = std::make_shared<QSemaphore>();
    StorageService::saveMade(StorageFile::farms, [held] {
        held->acquire();
        return Json{{"farms", "made first"}};
    });
    StorageService::saveMade(
        StorageFile::farms,
        [] {
            return Json{{"farms", "made later"}};
        },
        true);
    ASSERT_TRUE(waitUntil([] { return QFile::exists(path(StorageFile::farms)); }));
    held->release();
    await(StorageService::made(StorageFile::farms));
    await(StorageService::flush());
    EXPECT_EQ(readJson(path(StorageFile::farms)), Json({{"farms", "made later"}}));

    StorageService::saveMade(StorageFile::farms, [held] {
        held->acquire();
        return Json{{"farms", "outdated"}};
    });
    StorageService::saveData(StorageFile::farms, {{"farms", "saved"}});
    held->release();
    await(StorageService::flush());
    EXPECT_EQ(readJson(path(StorageFile::farms)), Json({{"farms", "saved"}}));
    EXPECT_EQ(StorageService::readData(StorageFile::farms), Json({{"farms", "saved"}}));

    StorageService::saveMade(StorageFile::farms, [] { return Json{{"farms", "at the end"}}; });
    await(StorageService::flush());
    EXPECT_EQ(readJson(path(StorageFile::farms)), Json({{"farms", "at the end"}}));
}

TEST_F(StorageServiceTest, WritesIndentedJsonAndABackupForTheirOwnerAlone)
{
    // A data folder and a file that an earlier version left readable by others are narrowed.
    writeFile(path(StorageFile::uiConstants), "{}");
    const QString folder = QFileInfo(path(StorageFile::settings)).absolutePath();
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    ::chmod(QFile::encodeName(path(StorageFile::uiConstants)).constData(), 0644);
    const Json content = {{"unlock", {{"password", "pw"}}}, {"list", Json::array({1, 2.0})}};
    StorageService::saveData(StorageFile::settings, content, true);
    StorageService::saveData(StorageFile::uiConstants, content, true);
    await(StorageService::flush());

    const QByteArray expected = "{\n"
                                "    \"unlock\": {\n"
                                "        \"password\": \"pw\"\n"
                                "    },\n"
                                "    \"list\": [\n"
                                "        1,\n"
                                "        2.0\n"
                                "    ]\n"
                                "}";
    for (const StorageFile file : {StorageFile::settings, StorageFile::uiConstants}) {
        for (const QString &written : {path(file), DataFileAccess::backupPath(path(file))}) {
            EXPECT_EQ(readFile(written), expected) << written.toStdString();
            EXPECT_EQ(modeOf(written), 0600) << written.toStdString();
        }
    }
    EXPECT_EQ(modeOf(folder), 0700);
}

TEST_F(StorageServiceTest, PreloadReadsEachFileOrItsBackupAndCachesNothingForAFileItCannotRead)
{
    writeFile(path(StorageFile::presets), R"([1, 2])");
    writeFile(path(StorageFile::farms), R"({"farms": [)");
    writeFile(DataFileAccess::backupPath(path(StorageFile::farms)), R"({"farms": []})");
    writeFile(path(StorageFile::settings), R"({"timeouts": )");
    writeFile(olderPath(StorageFile::filters), R"({"filters": {}})");
    writeFile(olderPath(StorageFile::uiConstants), R"({"from": "exe"})");

    await(StorageService::preloadData());

    EXPECT_EQ(StorageService::readData(StorageFile::presets), Json::object()); // a list is no content
    EXPECT_EQ(StorageService::readData(StorageFile::farms), Json({{"farms", Json::array()}}));
    EXPECT_EQ(StorageService::readData(StorageFile::settings), Json::object());
    EXPECT_EQ(StorageService::readData(StorageFile::filters), Json({{"filters", Json::object()}}));
    EXPECT_EQ(StorageService::readData(StorageFile::uiConstants), Json({{"from", "exe"}}));

    // Every data file that did not read is kept aside, for its owner alone, so that no save
    // destroys it; the one with a backup is the backup again, so the next start reads it too.
    const std::pair<StorageFile, QByteArray> unreadable[] = {{StorageFile::presets, R"([1, 2])"},
                                                             {StorageFile::farms, R"({"farms": [)"},
                                                             {StorageFile::settings, R"({"timeouts": )"}};
    for (const auto &[file, content] : unreadable) {
        const QStringList aside = keptAside(path(file));
        ASSERT_EQ(aside.size(), 1) << storageFileName(file).toStdString();
        EXPECT_EQ(readFile(aside.first()), content);
        EXPECT_EQ(modeOf(aside.first()), 0600);
    }
    EXPECT_EQ(readFile(path(StorageFile::farms)), R"({"farms": []})");
    EXPECT_FALSE(QFile::exists(path(StorageFile::settings)));
    EXPECT_FALSE(QFile::exists(path(StorageFile::presets)));
    EXPECT_TRUE(QFile::exists(olderPath(StorageFile::uiConstants))); // never moved: not ours
}

// The notes of the file work are for whoever runs the program: on standard error, never on
// standard output, which may carry what a command writes.
TEST_F(StorageServiceTest, TheNotesOfAnUnreadableFileGoToStandardError)
{
    writeFile(path(StorageFile::farms), R"({"farms": [)");
    writeFile(DataFileAccess::backupPath(path(StorageFile::farms)), R"({"farms": []})");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    await(StorageService::preloadData());
    const std::string notes = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_THAT(notes, testing::HasSubstr("unreadable data file kept as "));
    EXPECT_THAT(notes, testing::HasSubstr("restored from backup"));
}

TEST_F(StorageServiceTest, SavesOfOneFileEndWithTheNewestContentOnDisk)
{
    for (int n = 0; n < 20; ++n)
        StorageService::saveData(StorageFile::presets, {{"n", n}}, true);
    waitUntil([] { return QFile::exists(path(StorageFile::presets)); });
    StorageService::saveData(StorageFile::presets, {{"n", 20}}, true);
    await(StorageService::flush());

    EXPECT_EQ(readJson(path(StorageFile::presets)), Json({{"n", 20}}));
    EXPECT_EQ(readJson(DataFileAccess::backupPath(path(StorageFile::presets))), Json({{"n", 20}}));
}

TEST_F(StorageServiceTest, FlushWritesWhatWaitsAndNothingElse)
{
    await(StorageService::flush());
    EXPECT_FALSE(QDir(tmp.filePath(QStringLiteral("support"))).exists());

    StorageService::saveData(StorageFile::presets, {{"pools", Json::object()}});
    await(StorageService::flush());
    EXPECT_EQ(readJson(path(StorageFile::presets)), Json({{"pools", Json::object()}}));
    EXPECT_FALSE(QFile::exists(path(StorageFile::farms)));
}

TEST_F(StorageServiceTest, AFailedWriteIsLoggedAndToldAndTheNextSaveWritesAgain)
{
    LoggingService::initialize(nullptr);
    NotificatorScope window;
    writeFile(tmp.filePath(QStringLiteral("support/data")), "a file where the folder belongs");

    StorageService::saveData(StorageFile::presets, {{"n", 1}}, true);
    await(StorageService::flush());

    const auto &events = LoggingService::instance()->memoryOutput()->events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_THAT(events.front().lines.first().toStdString(),
                testing::EndsWith("[E][exceptions]Saving presets.json failed."));
    EXPECT_TRUE(events.front().error.has_value());
    ASSERT_EQ(told().size(), 1u);
    EXPECT_EQ(told()[0].first, QStringLiteral("data_files.not_saved.no_folder"));
    EXPECT_EQ(told()[0].second.value(QStringLiteral("folder")), tmp.filePath(QStringLiteral("support/data")));

    QFile::remove(tmp.filePath(QStringLiteral("support/data")));
    StorageService::saveData(StorageFile::presets, {{"n", 2}}, true);
    await(StorageService::flush());
    EXPECT_EQ(readJson(path(StorageFile::presets)), Json({{"n", 2}}));
}

TEST_F(StorageServiceTest, WhileTheWorkerPoolRunsItWritesTheFilesAndFlushFinishesBeforeThePoolGoes)
{
    IsolateService::initialize(SettingsService::initialize(AppSettings::defaults()));
    testing_support::HeldGlobalPool held;

    StorageService::saveData(StorageFile::farms, {{"farms", nullptr}});
    await(StorageService::flush());
    IsolateService::dispose();
    SettingsService::dispose();
    held.release();

    EXPECT_EQ(readJson(path(StorageFile::farms)), Json({{"farms", nullptr}}));
}

TEST_F(StorageServiceTest, AWriteThePoolGivesUpOnIsLoggedAndTheFilesLaterWritesGoOn)
{
    LoggingService::initialize(nullptr);
    AppSettings settings = AppSettings::defaults();
    settings.isolates.isolatesNumber = 1;
    settings.isolates.isolateTaskTimeout = 0.05;
    IsolateService::initialize(SettingsService::initialize(settings));
    // The only worker is busy well past the write's time-out.
    IsolateService::instance().runIsolatedTask(
        [](auto, auto) -> QCoro::Task<int> {
            QThread::msleep(300);
            co_return 0;
        },
        {.overrideTaskTimeout = 5s});

    StorageService::saveData(StorageFile::farms, {{"farms", 1}}, true);
    await(StorageService::flush(), 5s);
    const auto &events = LoggingService::instance()->memoryOutput()->events();
    ASSERT_FALSE(events.empty());
    EXPECT_THAT(events.back().lines.first().toStdString(),
                testing::EndsWith("[E][exceptions]Saving farms.json failed."));
    EXPECT_EQ(events.back().error, LogText(QStringLiteral("Isolated task timeout reached")));

    // Later writes get time enough, however loaded the machine, once the worker is free again.
    settings.isolates.isolateTaskTimeout = 30;
    SettingsService::instance()->stream().add(settings);
    spin(400ms);
    StorageService::saveData(StorageFile::farms, {{"farms", 2}}, true);
    await(StorageService::flush(), 5s);
    EXPECT_EQ(readJson(path(StorageFile::farms)), Json({{"farms", 2}}));
    IsolateService::dispose();
    SettingsService::dispose();
}

TEST_F(StorageServiceTest, AWriteHandedOutJustBeforeThePoolGoesCompletesWithoutAFailure)
{
    LoggingService::initialize(nullptr);
    LoggingService::logger(LoggerNamesEnum::exceptions); // the ring exists from here on
    IsolateService::initialize(SettingsService::initialize(AppSettings::defaults()));
    StorageService::saveData(StorageFile::presets, {{"pools", Json::object()}}, true);
    spin(20ms); // the write is handed to a worker
    IsolateService::dispose();
    SettingsService::dispose();

    await(StorageService::flush(), 5s);
    EXPECT_EQ(readJson(path(StorageFile::presets)), Json({{"pools", Json::object()}}));
    for (const auto &event : LoggingService::instance()->memoryOutput()->events())
        ADD_FAILURE() << event.lines.join(QLatin1Char('\n')).toStdString();
}

// Texts that cost far more memory than their size, or overflow the stack of a recursive walk.
struct Bomb {
    const char *name;
    QByteArray text;
    const char *error; // the reader's message
};

std::vector<Bomb> jsonBombs()
{
    const int levels = 100'000;
    return {{"a depth bomb", QByteArray(levels, '[') + QByteArray(levels, ']'), "error.json.too_deep"},
            {"a run of 8 MiB of [", QByteArray(8 * 1024 * 1024, '['), "error.json.too_deep"},
            {"a quarter of a million values",
             "{\"farms\": [" + QByteArray(250'000, '0').replace("0", "0,") + "0]}",
             "error.json.too_many_values"}};
}

TEST_F(StorageServiceTest, AJsonBombInADataFileIsKeptAsideAndLoggedAndNothingOfItIsRead)
{
    LoggingService::initialize(nullptr);
    LoggingService::logger(LoggerNamesEnum::exceptions); // the ring exists from here on
    const auto bombs = jsonBombs();
    for (const Bomb &bomb : bombs) {
        SCOPED_TRACE(bomb.name);
        StorageService::configure(options());
        for (const StorageFile file : {StorageFile::farms, StorageFile::settings, StorageFile::uiConstants})
            writeFile(path(file), bomb.text);
        const auto before = LoggingService::instance()->memoryOutput()->events().size();

        await(StorageService::preloadData(), 60s);

        const auto &events = LoggingService::instance()->memoryOutput()->events();
        for (const StorageFile file : {StorageFile::farms, StorageFile::settings, StorageFile::uiConstants}) {
            const std::string name = storageFileName(file).toStdString();
            EXPECT_EQ(StorageService::readData(file), Json::object()) << name;
            const QStringList aside = keptAside(path(file));
            ASSERT_FALSE(aside.isEmpty()) << name;
            EXPECT_EQ(readFile(aside.last()).size(), bomb.text.size()) << name;
            const auto failed = std::find_if(events.begin() + before, events.end(), [&](const LogEvent &e) {
                return e.lines.first().endsWith(
                    QStringLiteral("Reading %1 failed.").arg(storageFileName(file)));
            });
            ASSERT_NE(failed, events.end()) << name;
            EXPECT_EQ(failed->error->text, QLatin1String(bomb.error)) << name;
        }
    }
}

TEST_F(StorageServiceTest, LinksPipesAndFoldersInTheDataFolderAreMovedAsideUnopenedAndNeverWrittenThrough)
{
    writeFile(tmp.filePath(QStringLiteral("elsewhere.json")), R"({"farms": []})");
    QDir().mkpath(QFileInfo(path(StorageFile::farms)).absolutePath());
    const QByteArray farms = QFile::encodeName(path(StorageFile::farms));
    const QByteArray presets = QFile::encodeName(path(StorageFile::presets));
    const QByteArray settings = QFile::encodeName(path(StorageFile::settings));
    ASSERT_EQ(::mkfifo(farms.constData(), 0600), 0); // nothing ever writes to it
    ASSERT_EQ(::symlink(presets.constData(), presets.constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(tmp.filePath(QStringLiteral("elsewhere.json"))).constData(),
                        settings.constData()),
              0);
    QDir().mkpath(path(StorageFile::uiConstants));

    await(StorageService::preloadData(), 5s);

    for (const StorageFile file :
         {StorageFile::farms, StorageFile::presets, StorageFile::settings, StorageFile::uiConstants}) {
        EXPECT_EQ(StorageService::readData(file), Json::object()) << storageFileName(file).toStdString();
        EXPECT_EQ(keptAside(path(file)).size(), 1) << storageFileName(file).toStdString();
    }
    EXPECT_TRUE(QFileInfo(keptAside(path(StorageFile::settings)).first()).isSymLink());
    EXPECT_TRUE(QFileInfo(keptAside(path(StorageFile::uiConstants)).first()).isDir());

    StorageService::saveData(StorageFile::settings, {{"n", 1}}, true);
    await(StorageService::flush());
    EXPECT_FALSE(QFileInfo(path(StorageFile::settings)).isSymLink());
    EXPECT_EQ(readJson(tmp.filePath(QStringLiteral("elsewhere.json"))), Json({{"farms", Json::array()}}));
}

// A slow disk is no damage: a file the start could not read in time is never moved aside nor
// written over, neither is its backup; the user is told, and every save of it is refused until a
// start reads it. A read that ends later is not taken, but what it found damaged is set aside and
// told as at any start.
TEST_F(StorageServiceTest, AFileNotReadInTimeIsLeftAsItIsToldAndItsSavesAreRefusedUntilTheNextStart)
{
    const QByteArray farms = R"({"farms": ["mine"]})";
    const QByteArray farmsBackup = R"({"farms": ["mine", "older"]})";
    writeFile(path(StorageFile::farms), farms);
    writeFile(DataFileAccess::backupPath(path(StorageFile::farms)), farmsBackup);
    writeFile(path(StorageFile::settings), "[ cut short");
    writeFile(DataFileAccess::backupPath(path(StorageFile::settings)), R"({"kept": true})");
    testing_support::HeldGlobalPool stuck;
    startWhileStuck(stuck);
    NotificatorScope window;
    EXPECT_EQ(StorageService::readData(StorageFile::farms), Json::object());
    EXPECT_THAT(told(), testing::Contains(std::pair{
                            QStringLiteral("data_files.not_read"),
                            AppNotification::MessageArgs{{"file", "farms.json"}, {"seconds", "0.2"}}}));
    for (const auto &notification : window.list())
        EXPECT_EQ(notification->autoCloseTimeout(), std::chrono::milliseconds(0)) << "stays until closed";

    // Saves are refused while the read is stuck, and after it has ended late.
    const auto refusedSaves = [&] {
        const std::size_t before = told().size();
        StorageService::saveData(StorageFile::settings, {{"new", true}}, true);
        await(StorageService::flush());
        EXPECT_EQ(told().size(), before) << "the start's card says it already";
        StorageService::saveData(StorageFile::farms, {{"farms", Json::array()}});
        EXPECT_FALSE(await(StorageService::writeNow(StorageFile::farms)));
        ASSERT_EQ(told().size(), before + 1);
        EXPECT_EQ(told().back().first, QStringLiteral("data_files.not_saved.not_read"));
        EXPECT_EQ(readFile(path(StorageFile::farms)), farms);
        EXPECT_EQ(readFile(DataFileAccess::backupPath(path(StorageFile::farms))), farmsBackup);
        EXPECT_THAT(keptAside(path(StorageFile::farms)), testing::IsEmpty());
    };
    refusedSaves();
    EXPECT_EQ(readFile(path(StorageFile::settings)), "[ cut short");

    stuck.release();
    ASSERT_TRUE(
        waitUntil([&] { return toldKeys().contains(QStringLiteral("data_files.kept_aside_restored")); }));
    refusedSaves();
    EXPECT_EQ(StorageService::readData(StorageFile::farms), Json({{"farms", Json::array()}}))
        << "the run goes on with its own content";
    const QStringList settingsAside = keptAside(path(StorageFile::settings));
    ASSERT_EQ(settingsAside.size(), 1);
    EXPECT_EQ(readFile(settingsAside.first()), "[ cut short");
    EXPECT_EQ(readJson(path(StorageFile::settings)), Json({{"kept", true}})) << "restored, not overwritten";

    // What the start found waited for the logging service.
    LoggingService::initialize(nullptr);
    StorageService::logStartFindings();
    std::vector<std::string> lines;
    for (const auto &event : LoggingService::instance()->memoryOutput()->events())
        if (event.lines.first().contains(QStringLiteral("farms.json")))
            lines.push_back((event.lines.first().section(QLatin1Char(']'), -1) + QLatin1Char(' ') +
                             (event.error ? event.error->toString() : QString()))
                                .toStdString());
    EXPECT_THAT(lines, testing::ElementsAre(
                           "Reading farms.json failed. it could not be read within 0.2 s",
                           testing::StartsWith("Saving farms.json failed. "),
                           "farms.json was read after the start had gone on without it; the next start "
                           "takes it. ",
                           testing::StartsWith("Saving farms.json failed. ")));
}

// A change the user makes to a file the start did not read in time is refused before a service
// takes it, and told every time: the window never shows as kept what would be lost. The files
// stay as they were; once a start reads them, changes are taken again.
TEST_F(StorageServiceTest, AChangeToAFileNotReadInTimeIsRefusedBeforeItIsMadeAndToldEachTime)
{
    const QByteArray presets = R"({"pools": {}, "filters": {}})";
    writeFile(path(StorageFile::presets), presets);
    {
        const testing_support::HeldGlobalPool stuck;
        startWhileStuck(stuck);
    }
    NotificatorScope window;
    PresetsService::initialize();
    const auto cleanUp = qScopeGuard([] { PresetsService::dispose(); });
    const std::size_t before = told().size();
    PoolPreset night;
    night.name = QStringLiteral("Night");
    const NamedMap<PoolPreset> pools{{night.name, night}};

    EXPECT_FALSE(PresetsService::instance().updatePoolPresets(pools));
    EXPECT_TRUE(PresetsService::instance().presets().pools.empty());
    EXPECT_FALSE(StorageService::takesChange(StorageFile::settings));
    EXPECT_FALSE(StorageService::takesChange(StorageFile::farms));
    EXPECT_FALSE(StorageService::takesChange(StorageFile::farms));
    await(StorageService::flush());
    const auto refusals = told();
    ASSERT_EQ(refusals.size(), before + 4);
    QStringList files;
    for (std::size_t i = before; i < refusals.size(); ++i) {
        EXPECT_EQ(refusals[i].first, QStringLiteral("data_files.not_saved.not_read"));
        files << refusals[i].second.value(QStringLiteral("file"));
    }
    EXPECT_EQ(files, (QStringList{"presets.json", "settings.json", "farms.json", "farms.json"}));
    EXPECT_EQ(readFile(path(StorageFile::presets)), presets);
    EXPECT_FALSE(QFile::exists(path(StorageFile::settings)));

    StorageService::configure(options());
    await(StorageService::preloadData());
    EXPECT_TRUE(StorageService::takesChange(StorageFile::farms));
    EXPECT_TRUE(PresetsService::instance().updatePoolPresets(pools));
    EXPECT_EQ(told().size(), before + 4);
}

// The writer refuses exactly what the reader would: at each of the reader's limits the file is
// written and reads back at the next start; one past it the file stays as it was, and the user
// is told which limit the content is past.
TEST_F(StorageServiceTest, ContentAtTheReadersLimitsIsWrittenAndReadBackAndPastThemItIsRefusedAndTold)
{
    const auto nested = [](int arrays) {
        Json inner = Json::array();
        for (int level = 1; level < arrays; ++level)
            inner = Json::array({std::move(inner)});
        return Json{{"d", std::move(inner)}};
    };
    const auto listed = [](std::size_t values) { // the object and its list count too
        return Json{{"v", Json(std::vector<int>(values - 2, 0))}};
    };
    const std::size_t maxBytes = 16 * 1024 * 1024;
    const auto sized = [](std::size_t bytes) {
        const std::size_t around = Json{{"s", ""}}.dump(4).size();
        return Json{{"s", std::string(bytes - around, 'x')}};
    };
    struct Case {
        const char *name;
        Json atLimit;
        Json pastLimit;
        const char *key;
        const char *limit;
    };
    const Case cases[] = {
        {"size", sized(maxBytes), sized(maxBytes + 1), "too_large", "16 MiB"},
        {"values", listed(250'000), listed(250'001), "too_many_values", "250000"},
        {"depth", nested(511), nested(512), "too_deep", "512"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StorageService::configure({.olderFolder = tmp.filePath(QStringLiteral("exe"))});
        NotificatorScope window;
        // A debug build on a busy machine writes and reads 16 MiB slower than a start allows:
        // the saves and the read are awaited however long they take, and the read has the
        // fixture's deadline.
        StorageService::saveData(StorageFile::farms, c.atLimit, true);
        await(StorageService::flush(), testing_support::noTimeLimit);
        StorageService::configure(
            {.readDeadline = options().readDeadline, .olderFolder = tmp.filePath(QStringLiteral("exe"))});
        await(StorageService::preloadData(), testing_support::noTimeLimit);
        EXPECT_TRUE(StorageService::readData(StorageFile::farms) == c.atLimit);

        StorageService::saveData(StorageFile::farms, c.pastLimit, true);
        await(StorageService::flush(), testing_support::noTimeLimit);
        EXPECT_EQ(readFile(path(StorageFile::farms)).size(), qsizetype(c.atLimit.dump(4).size()));
        ASSERT_EQ(told().size(), 1u);
        EXPECT_EQ(told()[0].first, QStringLiteral("data_files.not_saved.") + QLatin1String(c.key));
        EXPECT_EQ(told()[0].second.value(QStringLiteral("limit")), QLatin1String(c.limit));
        EXPECT_EQ(told()[0].second.value(QStringLiteral("file")), QStringLiteral("farms.json"));
    }
}

// A read-only or full disk under the data folder: the files stay as they were, no piece of a
// write is left behind, and the user hears why, once until a write succeeds again; a save the
// user asked for hears of it every time.
TEST_F(StorageServiceTest, AReadOnlyOrFullDataFolderLeavesTheFilesAndTellsTheUserWhy)
{
    testing_support::ScratchMount disk(tmp.filePath(QStringLiteral("support/data")), 256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a scratch file system needs root";
    NotificatorScope window;
    StorageService::saveData(StorageFile::presets, {{"n", 1}}, true);
    await(StorageService::flush());
    const QByteArray before = readFile(path(StorageFile::presets));
    const auto files = [&] { return QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); };
    QStringList afterFailures = files() << QStringLiteral("filler");
    afterFailures.sort();

    ASSERT_TRUE(disk.setReadOnly(true));
    StorageService::saveData(StorageFile::presets, {{"n", 2}}, true);
    await(StorageService::flush());
    StorageService::saveData(StorageFile::presets, {{"n", 3}}, true);
    await(StorageService::flush());
    EXPECT_THAT(toldKeys(), testing::ElementsAre("data_files.not_saved.read_only"));
    EXPECT_EQ(told()[0].second.value(QStringLiteral("folder")), disk.folder());
    StorageService::saveData(StorageFile::presets, {{"n", 4}});
    EXPECT_FALSE(await(StorageService::writeNow(StorageFile::presets)));
    EXPECT_EQ(toldKeys().size(), 2);

    ASSERT_TRUE(disk.setReadOnly(false));
    ASSERT_TRUE(disk.fill());
    StorageService::saveData(StorageFile::presets, {{"n", 5}, {"room", std::string(8192, 'x')}}, true);
    await(StorageService::flush());
    EXPECT_EQ(toldKeys().last(), QStringLiteral("data_files.not_saved.full"));
    EXPECT_EQ(readFile(path(StorageFile::presets)), before);
    EXPECT_EQ(files(), afterFailures) << "no piece of a write is left";

    // Room again: the newest content is written, and a later failure is told anew.
    disk.empty();
    StorageService::saveData(StorageFile::presets, {{"n", 6}});
    EXPECT_TRUE(await(StorageService::writeNow(StorageFile::presets)));
    EXPECT_EQ(readJson(path(StorageFile::presets)), Json({{"n", 6}}));
    ASSERT_TRUE(disk.setReadOnly(true));
    StorageService::saveData(StorageFile::presets, {{"n", 7}}, true);
    await(StorageService::flush());
    EXPECT_EQ(toldKeys().size(), 4);
    disk.setReadOnly(false);
}

// A save the user is told of is on disk once `writeNow` completes; the other files keep waiting
// for their delay, so that bursts of changes still cost one write.
TEST_F(StorageServiceTest, WriteNowPutsTheNewestContentOnDiskAtOnceWhileOtherSavesWait)
{
    StorageService::configure({.throttleDuration = 60s, .olderFolder = tmp.filePath(QStringLiteral("exe"))});
    StorageService::saveData(StorageFile::farms, {{"farms", Json::array()}});
    StorageService::saveData(StorageFile::presets, {{"n", 1}});
    StorageService::saveData(StorageFile::presets, {{"n", 2}});

    EXPECT_TRUE(await(StorageService::writeNow(StorageFile::presets)));
    EXPECT_EQ(readJson(path(StorageFile::presets)), Json({{"n", 2}}));
    EXPECT_FALSE(QFile::exists(path(StorageFile::farms)));
    // Nothing waiting: what is on disk already is the newest.
    EXPECT_TRUE(await(StorageService::writeNow(StorageFile::presets)));
}

// What the start sets aside is told in the window, naming the file and the copy kept, once the
// window shows; before it there is no one to tell.
TEST_F(StorageServiceTest, DataFilesSetAsideAtTheStartAreToldOnceTheWindowShows)
{
    writeFile(path(StorageFile::farms), R"({"farms": [)");
    writeFile(DataFileAccess::backupPath(path(StorageFile::farms)), R"({"farms": []})");
    writeFile(path(StorageFile::settings), R"([])");
    await(StorageService::preloadData());
    EXPECT_EQ(NotificationService::current() ? NotificationService::current()->notifications().size() : 0u,
              0u);

    NotificatorScope window;
    const QString farmsCopy = keptAside(path(StorageFile::farms)).value(0);
    const QString settingsCopy = keptAside(path(StorageFile::settings)).value(0);
    EXPECT_THAT(
        told(),
        testing::UnorderedElementsAre(
            std::pair{QStringLiteral("data_files.kept_aside_restored"),
                      AppNotification::MessageArgs{{"file", "farms.json"}, {"copy", farmsCopy}}},
            std::pair{QStringLiteral("data_files.kept_aside"),
                      AppNotification::MessageArgs{{"file", "settings.json"}, {"copy", settingsCopy}}}));
    for (const auto &notification : NotificationService::instance().notifications())
        EXPECT_EQ(notification->autoCloseTimeout(), std::chrono::milliseconds(0)) << "stays until closed";
}

} // namespace
