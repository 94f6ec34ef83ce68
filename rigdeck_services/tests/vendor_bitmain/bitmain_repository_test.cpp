// The Antminer repository against emulated stock devices over real sockets: the digest login,
// the reads of both firmware generations, and every command, each checked by what the device
// shows afterwards.

#include "device_api/device_apis/bitmain/bitmain_api_session.h"
#include "device_api/http_client/http_client.h"
#include "emulator_process.h"
#include "engine_scope.h"
#include "exceptions/app_exception.h"
#include "loopback_block.h"
#include "models/miner/miner.h"
#include "models/tasks/implementations/change_pools_task.h"
#include "models/tasks/implementations/find_miner_task.h"
#include "models/tasks/implementations/install_firmware_task.h"
#include "models/tasks/implementations/reboot_task.h"
#include "models/tasks/implementations/refresh_statistics_task.h"
#include "models/tasks/implementations/restore_cvitek_firmware_task.h"
#include "models/tasks/implementations/unlock_task.h"
#include "models/tasks/implementations/update_firmware_task.h"
#include "models/tasks/types/miner_restart_result.h"
#include "repository/repositories/bitmain/bitmain_repository.h"
#include "services/logging_service/logging_service.h"
#include "services/miner_factory/miner_factory.h"
#include "test_event_loop.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::EmulatorProcess;
using testing_support::EngineScope;

namespace {

// Drives unlock, refresh, pool, locate, reboot and firmware tasks against an emulator process on
// loopback addresses, and judges them by the task's error text and by what the device shows
// afterwards. A test first calls startDevices, which writes the fleet file and starts the
// emulator; antminer then makes a locked record, and discovered also logs in and reads it. Tasks
// run through errorOf, which waits for the end and hands back the device's error. The tests use
// different address blocks, and the settings built here reach the log service and the miner
// factory through the engine.
AppSettings shortTimeouts()
{
    AppSettings settings = AppSettings::defaults();
    settings.isolates.isolatesNumber = 2;
    // The file time-out differs from the plain send one (7 s against 5 s) so that the upload test
    // can tell which of them a request carries: it expects 7s.
    settings.timeouts = NetworkTimeoutSettings{
        .detectConnection = 2.0, .updateConnection = 2.0, .sendFile = 7.0, .send = 5.0, .receive = 5.0};
    // Tests read the memory log back, to count the plugin's error lines and to search for the
    // password, so it has to keep even trace events.
    settings.logging.memoryLoggingLevel = LogLevel::trace;
    return settings;
}

// Order matters: the pool test changes slot 0 and expects slots 1 and 2 to still hold farm.b and
// farm.c.
const QList<Json> threePools{
    {{"url", "stratum+tcp://one.example:3333"}, {"user", "farm.a"}, {"pass", "x"}},
    {{"url", "stratum+tcp://two.example:3333"}, {"user", "farm.b"}, {"pass", "y"}},
    {{"url", "stratum+tcp://three.example:3333"}, {"user", "farm.c"}, {"pass", "z"}},
};

// GoogleTest builds a new fixture for each test, so the folder, emulator and records are not
// shared between tests.
class BitmainRepositoryTest : public testing::Test {
protected:
    BitmainRepositoryTest() : engine(shortTimeouts())
    {
        // Runs in the body because it needs the engine, which the initializer list has built by
        // then; the folder used below exists for the same reason.
        LoggingService::initialize(engine.settingsService);
        // The plugin pins the devices' host keys in the user's data folder: this test's own.
        qputenv("XDG_DATA_HOME", folder.path().toUtf8());
    }

    ~BitmainRepositoryTest() override
    {
        // Members are destroyed only after this body, so the miners are disposed while the engine
        // and the emulator still exist. The log service goes last here, but still before the
        // engine whose settings service it was given.
        for (const auto &miner : miners)
            miner->dispose();
        LoggingService::dispose();
    }

    // Emulated Antminers at 127.78.<block>.1, .2, …: one entry of a fleet file each, with
    // three pools.
    void startDevices(int block, std::vector<Json> devices)
    {
        // An explicit array, so that an empty device list would be written as [] and not as null.
        Json entries = Json::array();
        for (std::size_t i = 0; i < devices.size(); ++i) {
            // The test's own keys stay, but family, first and pools are set afterwards and replace
            // any value given for them.
            Json entry = std::move(devices[i]);
            entry["family"] = "bitmain";
            entry["first"] = testing_support::LoopbackBlock(78, block).address(int(i) + 1);
            entry["pools"] = threePools;
            entries.push_back(std::move(entry));
        }
        // The file is closed before the emulator starts, so that the other process finds the whole
        // text on disk and not a part still in the buffer. The ASSERT checks return from this
        // function, which is why it has to be void.
        QFile file(folder.filePath("fleet.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(Json{{"devices", entries}}.dump()));
        file.close();
        ASSERT_TRUE(emulator.start({"--fleet", file.fileName()})) << emulator.errorOutput().toStdString();
    }

    // Each call makes a new record, even for an address already in use. Tests rely on this to get
    // a locked view of a device that another record has logged in to.
    std::shared_ptr<Miner> antminer(int block, int device)
    {
        auto miner =
            MinerFactory(engine.settingsService)
                .make(Farm(QStringLiteral("farm"), {}),
                      DeviceIpAddress::fromAddress(testing_support::LoopbackBlock(78, block).address(device)),
                      0, FirmwareVendorEnum::bitmain);
        // Kept for the destructor, which disposes the records made here, also those a test uses
        // only once.
        miners.push_back(miner);
        return miner;
    }

    // Unlocked and read, as discovery leaves it.
    std::shared_ptr<Miner> discovered(int block, int device)
    {
        // The login comes first because the refresh reads through its session. A failure is
        // recorded without stopping, so the caller gets the record either way.
        auto miner = antminer(block, device);
        EXPECT_EQ(errorOf(std::make_shared<UnlockTask>(MinersTask::Miners{miner})), "");
        refresh(miner);
        return miner;
    }

    static void refresh(const std::shared_ptr<Miner> &miner)
    {
        EXPECT_EQ(errorOf(std::make_shared<RefreshStatisticsTask>(MinersTask::Miners{miner})), "");
    }

    // Runs a task over its one device; the device's error text, empty on success.
    static std::string errorOf(const std::shared_ptr<MinersTask> &task)
    {
        await(task->start(), 60s);
        // Only the first error is returned, which is enough for one device; with more miners in
        // the task the other errors would be lost.
        return task->errors().empty() ? std::string()
                                      : exceptionText(task->errors().begin()->second).toStdString();
    }

    // Declaration order is also the teardown order in reverse: miners, emulator, folder, engine.
    // The emulator thus ends before the folder with its fleet file is removed, and the engine
    // outlives them all.
    EngineScope engine;
    QTemporaryDir folder;
    EmulatorProcess emulator;
    std::vector<std::shared_ptr<Miner>> miners;
};

TEST_F(BitmainRepositoryTest, ALoginNeedsTheDevicesCredentialsAndAMethodThatLogsIn)
{
    // The first device keeps the emulator's default login; the second has another password, so the
    // default unlock settings must fail on it.
    startDevices(1, {Json::object(), {{"password", "changed"}}});
    const auto good = antminer(1, 1);
    EXPECT_EQ(errorOf(std::make_shared<UnlockTask>(MinersTask::Miners{good})), "");
    EXPECT_TRUE(good->unlocked);
    EXPECT_NE(dynamic_cast<const BitmainApiSession *>(good->apiSession.get()), nullptr);

    const auto refused = antminer(1, 2);
    EXPECT_EQ(errorOf(std::make_shared<UnlockTask>(MinersTask::Miners{refused})),
              "error.repository.device_not_unlocked");
    EXPECT_FALSE(refused->unlocked);
    // A refused login still leaves a session object on the record, only one that is not unlocked.
    EXPECT_FALSE(refused->apiSession->unlocked());

    // Settings handed to the task replace the defaults for that run, and the record that was
    // refused before can be unlocked without making a new one.
    UnlockSettings custom;
    custom.minersUnlock[FirmwareVendorEnum::bitmain] = UnlockMethod::loginPassword("root", "changed");
    EXPECT_EQ(errorOf(std::make_shared<UnlockTask>(MinersTask::Miners{refused}, false, custom)), "");
    EXPECT_TRUE(refused->unlocked);

    // A method that cannot log in leaves the device locked without asking it; none at all is
    // reported as such.
    custom.minersUnlock[FirmwareVendorEnum::bitmain] = UnlockMethod::doNotUnlock();
    EXPECT_EQ(errorOf(std::make_shared<UnlockTask>(MinersTask::Miners{good}, false, custom)),
              "error.repository.device_not_unlocked");
    // The record was unlocked above, so this shows that the attempt takes the earlier state back.
    EXPECT_FALSE(good->unlocked);
    custom.minersUnlock[FirmwareVendorEnum::bitmain] = std::nullopt;
    EXPECT_EQ(errorOf(std::make_shared<UnlockTask>(MinersTask::Miners{good}, false, custom)),
              "error.no_unlock_method");
}

TEST_F(BitmainRepositoryTest, ARefreshReadsBothGenerations)
{
    startDevices(2, {{{"platform", "cv"}, {"firmware", "Thu Feb  8 10:38:39 CST 2024"}},
                     {{"model", "Antminer Z15"}, {"mining", false}}});
    const auto s19 = discovered(2, 1);
    EXPECT_FALSE(s19->flags.isOffline());
    EXPECT_EQ(s19->model, "Antminer S19j Pro#Stock");
    EXPECT_EQ(s19->platform, "cv");
    // The date text pads a one-digit day with a second space. The clock reading is expected as it
    // stands, 10:38:39, with no shift for the zone in the text.
    EXPECT_EQ(s19->firmware->created, QDateTime(QDate(2024, 2, 8), QTime(10, 38, 39)));
    // The last four bytes match the device's address in hex: 7F.4E.02.01 is 127.78.2.1.
    EXPECT_EQ(s19->mac, "02:A3:7F:4E:02:01");
    EXPECT_EQ(s19->hashrate, Hashrate(104, HrMeasureEnum::tHs));
    EXPECT_EQ(s19->minerStatus(), MinerStateEnum::mining);
    // A device that has not restarted reports over 72 hours, which gives the "less than 60s"
    // checks after a reboot or an upload their meaning.
    EXPECT_GT(*s19->uptime, 3 * 24h);
    EXPECT_EQ(s19->pools->size(), 3u);
    EXPECT_EQ(s19->cooling->fans->size(), 4u);
    EXPECT_EQ(s19->chipTemp->plates.size(), 3u);
    // False, not empty: the locate state was really read from the device.
    EXPECT_EQ(s19->findMiner, false);

    const auto z15 = discovered(2, 2);
    EXPECT_EQ(z15->model, "Antminer Z15#Stock");
    EXPECT_EQ(z15->platform, std::nullopt); // the older generation names no control board
    EXPECT_EQ(z15->hashrateUnits, HrMeasureEnum::kSols);
    EXPECT_EQ(z15->minerStatus(), MinerStateEnum::stopped);
    EXPECT_EQ(z15->cooling->fans->size(), 3u);
    EXPECT_EQ(z15->findMiner, false);
}

TEST_F(BitmainRepositoryTest, APoolChangeKeepsTheSlotsItDoesNotChangeInBothGenerations)
{
    startDevices(3, {Json::object(), {{"model", "Antminer Z15"}}});
    for (const int device : {1, 2}) {
        const auto miner = discovered(3, device);
        const auto task = std::make_shared<ChangePoolsTask>(
            MinersTask::Miners{miner},
            std::vector<std::optional<PoolChange>>{PoolChange{.poolIndex = 0,
                                                              .url = " stratum+tcp://new.example:700 ",
                                                              .worker = "acc.{ip4}",
                                                              .pass = "p"},
                                                   std::nullopt, std::nullopt});
        EXPECT_EQ(errorOf(task), "") << device;
        const auto result = std::any_cast<MinerRestartResult>(task->results().begin()->second);
        EXPECT_EQ(result.first, miner);
        EXPECT_EQ(result.second, MinerRestartResponse{});

        // Cleared so that the comparison below can pass only on pools read back from the device,
        // not on values left in the record.
        miner->pools.reset();
        refresh(miner);
        ASSERT_TRUE(miner->pools) << device;
        EXPECT_EQ(*miner->pools,
                  (std::vector<MinerPool>{
                      {"stratum+tcp://new.example:700", QStringLiteral("acc.%1").arg(device), "p"},
                      {"stratum+tcp://two.example:3333", "farm.b", "y"},
                      {"stratum+tcp://three.example:3333", "farm.c", "z"},
                  }))
            << device;
        // The device keeps its other settings.
        EXPECT_EQ(Json(*miner->cache)["bitmain-freq"], "675") << device;
    }
}

TEST_F(BitmainRepositoryTest, LocateInEitherGenerationShowsInTheNextRead)
{
    startDevices(4, {Json::object(), {{"model", "Antminer Z15"}}});
    for (const int device : {1, 2}) {
        const auto miner = discovered(4, device);
        // On comes before off, so the second round has a lit state to undo.
        for (const bool on : {true, false}) {
            EXPECT_EQ(errorOf(std::make_shared<FindMinerTask>(on, MinersTask::Miners{miner})), "") << device;
            EXPECT_EQ(miner->findMiner, on);
            // The command has already set the field in the record; clearing it makes the next
            // check depend on the device's answer.
            miner->findMiner.reset();
            refresh(miner);
            EXPECT_EQ(miner->findMiner, on) << device;
        }
    }
    // A device that refuses both forms (no login) fails the command.
    const auto locked = antminer(4, 1);
    EXPECT_NE(errorOf(std::make_shared<FindMinerTask>(true, MinersTask::Miners{locked})), "");
}

TEST_F(BitmainRepositoryTest, ARebootDropsTheConnectionAndTheSessionOutlivesIt)
{
    startDevices(5, {Json::object()});
    const auto miner = discovered(5, 1);
    EXPECT_EQ(errorOf(std::make_shared<RebootTask>(MinersTask::Miners{miner})), "");
    // The restarted device forgot its nonces: the next read renews the nonce once and goes on.
    refresh(miner);
    EXPECT_FALSE(miner->flags.isOffline());
    EXPECT_LT(*miner->uptime, 60s);

    // A reboot the device refuses is that device's failure.
    const auto locked = antminer(5, 1);
    EXPECT_EQ(errorOf(std::make_shared<RebootTask>(MinersTask::Miners{locked})),
              "Unauthorized - [401]: 401 Unauthorized");
    // Block 5 has one device, at .1, so nothing from the fleet answers at .9.
    const auto absent = antminer(5, 9);
    EXPECT_NE(errorOf(std::make_shared<RebootTask>(MinersTask::Miners{absent})), "");
}

TEST_F(BitmainRepositoryTest, AStockFirmwareUploadNeedsAFileAndRestartsTheDevice)
{
    startDevices(6, {Json::object()});
    const auto miner = discovered(6, 1);
    const QString image = folder.filePath("stock.tar.gz");
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 200 KiB of filler: the emulator takes it as an image, so no real archive is needed.
    file.write(QByteArray(200 * 1024, 'f'));
    file.close();

    const auto update = [&](std::optional<QString> stock) {
        return std::make_shared<UpdateFirmwareTask>(stock, "", "", std::nullopt, std::nullopt,
                                                    MinersTask::Miners{miner}, 1);
    };
    // No file chosen counts as a cancelled operation, while a path that does not exist is an error
    // of its own. Neither may mark the device for a rescan, checked below before the real upload
    // sets the flag.
    EXPECT_EQ(errorOf(update(std::nullopt)), "error.repository.operation_cancelled");
    EXPECT_EQ(errorOf(update(folder.filePath("missing.tar.gz"))),
              "error.update_firmware.firmware_file_not_found");
    EXPECT_FALSE(miner->flags.rescan);

    const auto task = update(image);
    // The archive is sent within the send-file time-out, not the send one of short requests.
    EXPECT_EQ(bitmainRepository().getDeviceBaseApiRequest(*task, *miner, 0).timeoutSettings,
              (DeviceApiTimeouts{.sendTimeout = 7s}));
    EXPECT_EQ(errorOf(task), "");
    EXPECT_EQ(task->iterationsProgress().at(0), 1.0);
    EXPECT_TRUE(miner->flags.rescan);
    // Read without a new unlock: the session has to carry on after the restart.
    refresh(miner);
    EXPECT_LT(*miner->uptime, 60s);
}

// The device's web page, which tells its firmware family.
QByteArray rootPageOf(const QString &address)
{
    const HttpClient client({.baseUrl = "http://" + address, .timeouts = {.receiveTimeout = 5s}});
    // Any status is accepted, so a page served with an error code still gives its body instead of
    // an exception.
    return await(client.send({.validateStatus = [](std::optional<int>) { return true; }})).body;
}

TEST_F(BitmainRepositoryTest, InstallAndRestoreGoThroughThePluginAlsoWhileLocked)
{
    // By address: .1 can be restored, .2 takes an install without login, .3 has a build date that
    // is refused and .4 one that is accepted.
    startDevices(7, {{{"platform", "cv"}, {"restorable", "1.4.0"}},
                     {{"platform", "aml"}},
                     {{"firmware", "Thu Feb 29 00:00:01 CST 2024"}},
                     {{"firmware", "Wed Feb 28 00:00:00 CST 2024"}}});
    // The lookup goes by folder, name and version, so the file name has to fit the parameters
    // below; the content is only a placeholder.
    const QString firmware = folder.filePath("kelvo-s19jpro-aml-nand-v1.4.0-install.tar.gz");
    QFile file(firmware);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("image");
    file.close();
    const auto install = [&](const std::shared_ptr<Miner> &miner, const QString &name) {
        return std::make_shared<InstallFirmwareTask>(
            MinersTask::Miners{miner}, 1,
            InstallFirmwareTaskParam{.fwDir = folder.path(), .fwName = name, .fwVersion = "1.4.0"});
    };

    // Never unlocked: the install needs no login of the web interface.
    const auto aml = antminer(7, 2);
    const auto installed = install(aml, "kelvo");
    EXPECT_EQ(errorOf(installed), "");
    EXPECT_EQ(installed->iterationsProgress().at(0), 1.0);
    EXPECT_TRUE(aml->flags.rescan);
    EXPECT_TRUE(rootPageOf("127.78.7.2").contains("PelmoraOS")); // the device runs the maker's firmware now

    // The plugin's failure, three times over, is the device's; the progress still ends.
    const auto failed = install(aml, "missing");
    const QString missing = "Firmware file not found: missing 1.4.0 in " + folder.path();
    EXPECT_EQ(errorOf(failed), missing.toStdString());
    EXPECT_EQ(failed->iterationsProgress().at(0), 1.0);
    // The task reports one error however often it tried, so the tries are counted in the log: each
    // matching event adds 1, the others 0.
    int tries = 0; // each ends with the plugin's error line
    for (const LogEvent &event : LoggingService::instance()->memoryOutput()->events())
        tries += event.lines.first().contains("[E]") && event.lines.first().endsWith(missing);
    EXPECT_EQ(tries, 3);

    // Restoring needs the platform in the record, which only a read fills in; hence discovered
    // here, while the record that was never read is turned down below.
    const auto cv = discovered(7, 1);
    EXPECT_EQ(errorOf(std::make_shared<RestoreCvitekFirmwareTask>(MinersTask::Miners{cv}, 1)), "");
    EXPECT_TRUE(cv->flags.rescan);
    EXPECT_TRUE(rootPageOf("127.78.7.1").contains("PelmoraOS"));
    EXPECT_EQ(errorOf(std::make_shared<RestoreCvitekFirmwareTask>(MinersTask::Miners{aml}, 1)),
              "error.operation_cancelled"); // never read, so no platform

    // Stock firmware built after the last one that takes the install is refused before any
    // work; one built exactly then is not.
    const auto newer = discovered(7, 3);
    EXPECT_EQ(errorOf(install(newer, "kelvo")),
              "miners_list.dialogs.install_firmware.reject_firmware_message");
    // The page is asked as well as the error, to show that nothing was installed on the device.
    EXPECT_FALSE(rootPageOf("127.78.7.3").contains("PelmoraOS"));
    const auto boundary = discovered(7, 4);
    EXPECT_EQ(errorOf(install(boundary, "kelvo")), "");
}

// The login password reaches no log line and no export.
TEST_F(BitmainRepositoryTest, TheLoginPasswordStaysOutOfLogsAndExports)
{
    // The right and the wrong password share the part "s3cret", so one search finds either of
    // them.
    startDevices(8, {{{"password", "s3cret-digest"}}});
    UnlockSettings custom;
    custom.minersUnlock[FirmwareVendorEnum::bitmain] = UnlockMethod::loginPassword("root", "s3cret-digest");
    const auto miner = antminer(8, 1);
    EXPECT_EQ(errorOf(std::make_shared<UnlockTask>(MinersTask::Miners{miner}, false, custom)), "");
    refresh(miner);
    custom.minersUnlock[FirmwareVendorEnum::bitmain] = UnlockMethod::loginPassword("root", "s3cret-wrong");
    // The result is dropped on purpose: the login is meant to fail, and only what it writes to the
    // log matters.
    errorOf(std::make_shared<UnlockTask>(MinersTask::Miners{antminer(8, 1)}, false, custom));

    QStringList lines;
    for (const LogEvent &event : LoggingService::instance()->memoryOutput()->events())
        lines << event.lines;
    // An empty log would pass the search below without proving anything.
    EXPECT_GT(lines.size(), 10);
    EXPECT_FALSE(lines.join('\n').contains("s3cret")) << lines.join('\n').toStdString();
    // Even the export that shows secrets in clear must leave the login password out.
    for (const auto secrets : {ExportSecrets::redacted, ExportSecrets::inClear})
        EXPECT_FALSE(QString::fromStdString(miner->toJson(secrets).dump()).contains("s3cret"));
}

} // namespace
