#include "infrastructure/base_directories.h"
#include "services/isolate_service/isolate_service.h"
#include "services/logging_service/logging_service.h"
#include "services/settings_service/settings_service.h"
#include "services/storage_service/data_file_access.h"
#include "services/storage_service/storage_service.h"
#include "test_event_loop.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <gmock/gmock.h>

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
        StorageService::configure(
            {.throttleDuration = throttle, .olderFolder = tmp.filePath(QStringLiteral("exe"))});
    }

    void TearDown() override
    {
        await(StorageService::flush());
        LoggingService::dispose();
        BaseDirectories::set({}, {});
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

    // Waits for a write, then removes the file, so that any further write shows up as well.
    static Json takeWrittenJson(StorageFile file)
    {
        EXPECT_TRUE(waitUntil([&] { return QFile::exists(path(file)); }));
        Json content = readJson(path(file));
        QFile::remove(path(file));
        return content;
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
    StorageService::configure(
        {.throttleDuration = throttle, .olderFolder = tmp.filePath(QStringLiteral("exe"))});
    StorageService::saveData(StorageFile::farms, {{"farms", 1}});
    StorageService::saveData(StorageFile::farms, {{"farms", 2}}, true);

    EXPECT_EQ(takeWrittenJson(StorageFile::farms), Json({{"farms", 2}}));
    spin(throttle + 200ms);
    EXPECT_FALSE(QFile::exists(path(StorageFile::farms)));
}

TEST_F(StorageServiceTest, WritesIndentedJsonAndABackupWithOwnerOnlyAccessForSecrets)
{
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
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    for (const QString &file :
         {path(StorageFile::settings), DataFileAccess::backupPath(path(StorageFile::settings))}) {
        EXPECT_EQ(readFile(file), expected) << file.toStdString();
        EXPECT_EQ(QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly)
            << file.toStdString();
    }
    EXPECT_EQ(readFile(DataFileAccess::backupPath(path(StorageFile::uiConstants))), expected);
    EXPECT_TRUE(QFile::permissions(path(StorageFile::uiConstants)) & QFileDevice::ReadOther);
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

    // The damaged data file with its backup stays for the next save to replace.
    EXPECT_EQ(readFile(path(StorageFile::farms)), R"({"farms": [)");
    // The one without a backup is kept aside, so defaults saved later cannot destroy it.
    EXPECT_FALSE(QFile::exists(path(StorageFile::settings)));
    const QStringList aside = QDir(QFileInfo(path(StorageFile::settings)).absolutePath())
                                  .entryList({QStringLiteral("settings.json.broken-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(QFileInfo(path(StorageFile::settings)).absoluteDir().filePath(aside.first())),
              R"({"timeouts": )");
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

TEST_F(StorageServiceTest, AFailedWriteIsLoggedAndTheNextSaveWritesAgain)
{
    LoggingService::initialize(nullptr);
    writeFile(tmp.filePath(QStringLiteral("support/data")), "a file where the folder belongs");

    StorageService::saveData(StorageFile::presets, {{"n", 1}}, true);
    await(StorageService::flush());

    const auto &events = LoggingService::instance()->memoryOutput()->events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_THAT(events.front().lines.first().toStdString(),
                testing::EndsWith("[E][exceptions]Saving presets.json failed."));
    EXPECT_TRUE(events.front().error.has_value());

    QFile::remove(tmp.filePath(QStringLiteral("support/data")));
    StorageService::saveData(StorageFile::presets, {{"n", 2}}, true);
    await(StorageService::flush());
    EXPECT_EQ(readJson(path(StorageFile::presets)), Json({{"n", 2}}));
}

TEST_F(StorageServiceTest, WhileTheWorkerPoolRunsItWritesTheFilesAndFlushFinishesBeforeThePoolGoes)
{
    IsolateService::initialize(SettingsService::initialize(AppSettings::defaults()));
    // Every thread of Qt's global pool is kept busy: only the worker pool can write.
    QSemaphore release;
    QThreadPool &global = *QThreadPool::globalInstance();
    for (int i = 0; i < global.maxThreadCount(); ++i)
        global.start([&release] { release.acquire(); });

    StorageService::saveData(StorageFile::farms, {{"farms", nullptr}});
    await(StorageService::flush());
    IsolateService::dispose();
    SettingsService::dispose();
    release.release(global.maxThreadCount());
    global.waitForDone();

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

} // namespace
