/*
 * Checks how the settings service loads, publishes and saves settings through the storage service,
 * with real files in a temporary folder. Loading goes from the file to the storage cache and from
 * there to the service, which merges what it finds over the defaults. Saving goes the other way
 * and also tells the listeners of the stream. The service and the storage are shared by the whole
 * process, so the fixture sets them up and clears them around each test.
 */
#include "no_time_limit.h"
#include "services/settings_service/settings_service.h"
#include "services/storage_service/storage_service.h"
#include "test_event_loop.h"
#include "util/files/base_directories.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using testing_support::await;

namespace {

class SettingsServiceTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        BaseDirectories::set(tmp.filePath(QStringLiteral("support")), tmp.filePath(QStringLiteral("logs")));
        // The older folder is a path inside the temporary folder that is not created here, so no
        // data file can be picked up from there.
        StorageService::configure({.readDeadline = testing_support::noTimeLimit,
                                   .olderFolder = tmp.filePath(QStringLiteral("exe"))});
    }

    void TearDown() override
    {
        // The flush has to end while the base directories still point into the temporary folder;
        // cleared earlier, a waiting save would lose its place.
        SettingsService::dispose();
        await(StorageService::flush());
        BaseDirectories::set({}, {});
    }

    // Loads the settings as the start-up does: preload the data files, then read the cache.
    static AppSettings load(const std::optional<QByteArray> &stored)
    {
        // Without content no file is written, but one from an earlier call is not removed either.
        // The `QFile` closes at the end of this block, so the bytes are on disk before the preload
        // reads them.
        if (stored) {
            const QString path = StorageService::dataFilePath(StorageFile::settings);
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*stored);
        }
        await(StorageService::preloadData());
        // The seed theme "x" differs from the default one, so a load that left the seed in place
        // would not compare equal to the defaults.
        auto service =
            SettingsService::initialize(AppSettings::defaults().copyWith(AppearanceSettings{.theme = "x"}));
        service->loadSettings();
        return service->settings();
    }

    // Each test has its own fixture object and so its own folder, removed after `TearDown` has
    // run.
    QTemporaryDir tmp;
};

TEST_F(SettingsServiceTest, NothingUsableStoredGivesExactlyTheDefaults)
{
    // No file comes first, since `load` would otherwise find the file of an earlier case. One
    // value of the wrong type is enough to give up all that is stored.
    const std::optional<QByteArray> stored[] = {
        std::nullopt, "{}", "[]", R"({"logging": 5})", R"({"isolates": {"isolatesNumber": "four"}})",
        "{broken"};
    for (const auto &content : stored) {
        StorageService::configure({.readDeadline = testing_support::noTimeLimit,
                                   .olderFolder = tmp.filePath(QStringLiteral("exe"))});
        EXPECT_EQ(load(content), AppSettings::defaults()) << content.value_or("no file").toStdString();
    }
}

TEST_F(SettingsServiceTest, UnreadableSettingsAreKeptBesideTheFileWhenTheNextSaveReplacesIt)
{
    // This is well-formed JSON with a value of the wrong type, so it fails only when the settings
    // are read from it, not when the file is parsed.
    const QByteArray stored = R"({"isolates": {"isolatesNumber": "four"}})";
    EXPECT_EQ(load(stored), AppSettings::defaults());
    SettingsService::instance()->saveSettings(AppSettings::defaults());
    await(StorageService::flush());

    const QDir data = QFileInfo(StorageService::dataFilePath(StorageFile::settings)).absoluteDir();
    const QStringList aside = data.entryList({QStringLiteral("settings.json.broken-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(data.filePath(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Compared as parsed JSON, so the copy need not match the stored text byte for byte.
    EXPECT_EQ(Json::parse(kept.readAll().toStdString()), Json::parse(stored.toStdString()));
    EXPECT_EQ(kept.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions())
        << "it holds secrets";
}

TEST_F(SettingsServiceTest, StoredValuesAreMergedOverTheDefaultsWithoutUnlockSettings)
{
    const AppSettings settings = load(R"({"logging": {"fileLoggingLevel": "debug"}})");

    AppSettings expected = AppSettings::defaults();
    expected.logging.fileLoggingLevel = LogLevel::debug;
    // Stored settings without an unlock section leave it unset; the defaults do not fill it in,
    // unlike the other sections.
    expected.unlock.reset();
    EXPECT_EQ(settings, expected);
}

TEST_F(SettingsServiceTest, SaveWritesAtOnceAfterPublishing)
{
    auto service = SettingsService::initialize(AppSettings::defaults());
    std::vector<QString> themes;
    auto subscription =
        service->stream().listen([&](const AppSettings &s) { themes.push_back(s.appearance.theme); });

    AppSettings light = AppSettings::defaults().copyWith(AppearanceSettings{.theme = "light"});
    service->saveSettings(light);
    // A listener gets the current settings on subscribing, here "dark", and then each save. No
    // event loop runs in between, so `saveSettings` has published and updated the storage cache by
    // the time it returns.
    EXPECT_EQ(themes, (std::vector<QString>{"dark", "light"}));
    EXPECT_EQ(StorageService::readData(StorageFile::settings), light.toJson());

    const QString path = StorageService::dataFilePath(StorageFile::settings);
    // The file must appear before the flush is called: a flush writes whatever waits and would
    // hide a save that was merely delayed.
    ASSERT_TRUE(testing_support::waitUntil([&] { return QFile::exists(path); }));
    await(StorageService::flush());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(Json::parse(file.readAll().toStdString()), light.toJson());
}

TEST_F(SettingsServiceTest, ListenersSeeASaveEvenWhenItCannotBeWritten)
{
    BaseDirectories::set({}, {});
    auto service = SettingsService::initialize(AppSettings::defaults());
    // Declared before the subscription, so that it outlives the listener that refers to it.
    QString seen;
    auto subscription = service->stream().listen([&](const AppSettings &s) { seen = s.appearance.theme; });
    service->saveSettings(AppSettings::defaults().copyWith(AppearanceSettings{.theme = "light"}));
    await(StorageService::flush());
    EXPECT_EQ(seen, "light");
}

// The command line seeds the service from its own settings file and never loads "settings.json".
TEST_F(SettingsServiceTest, InitializeReplacesTheCurrentServiceAndDisposeClosesIt)
{
    const AppSettings cli = AppSettings::defaults().copyWith(AppearanceSettings{.theme = "cli"});
    auto first = SettingsService::initialize(AppSettings::defaults());
    auto second = SettingsService::initialize(cli);
    EXPECT_EQ(SettingsService::instance(), second);
    EXPECT_EQ(second->settings(), cli);

    bool done = false;
    auto subscription = second->stream().listen([](const AppSettings &) {}, [&] { done = true; });
    SettingsService::dispose();
    // Disposing ends the stream within the call, so the done callback has already run here.
    EXPECT_TRUE(done);
    EXPECT_EQ(SettingsService::instance(), nullptr);
    // The handle kept by the test still reads the last settings, although `instance` no longer
    // gives the service out.
    EXPECT_EQ(second->settings(), cli);
}

} // namespace
