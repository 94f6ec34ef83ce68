/*
 * Runs device tasks end to end against emulated devices on loopback addresses and checks what they
 * leave in the miner record, on the device and on disk. SetUp starts the emulator, device() makes
 * a record for one of its addresses, and unlockedDevice() logs that record in and reads it once.
 * run() waits for a task and turns its outcome into text, so most checks compare that text with ""
 * for success or with an expected error. What a command changed on the device shows in the
 * record's settings or status after a following RefreshStatisticsTask. Derived fixtures make the
 * emulator misbehave, either for whole devices or for one request, and reuse the same helpers.
 */
#include "device_api/device_apis/kelvo/kelvo_api_session.h"
#include "dto/kelvo/kelvo_view_config_dto.h"
#include "emulator_process.h"
#include "engine_scope.h"
#include "exceptions/app_exception.h"
#include "loopback_block.h"
#include "models/miner/miner.h"
#include "models/tasks/implementations/add_api_key_task.h"
#include "models/tasks/implementations/change_password_task.h"
#include "models/tasks/implementations/change_pools_task.h"
#include "models/tasks/implementations/clone_settings_task.h"
#include "models/tasks/implementations/export_diagnostic_report_task.h"
#include "models/tasks/implementations/find_miner_task.h"
#include "models/tasks/implementations/get_metrics_task.h"
#include "models/tasks/implementations/get_presets_task.h"
#include "models/tasks/implementations/reboot_task.h"
#include "models/tasks/implementations/refresh_statistics_task.h"
#include "models/tasks/implementations/remove_api_key_task.h"
#include "models/tasks/implementations/remove_firmware_task.h"
#include "models/tasks/implementations/reset_autotune_profiles_task.h"
#include "models/tasks/implementations/stop_task.h"
#include "models/tasks/implementations/unlock_task.h"
#include "models/tasks/implementations/update_firmware_task.h"
#include "models/tasks/types/miner_restart_result.h"
#include "repository/repositories/kelvo/kelvo_receivers.h"
#include "repository/repositories/kelvo/kelvo_repository.h"
#include "scratch_mount.h"
#include "services/miner_factory/miner_factory.h"
#include "test_event_loop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using testing_support::await;
using testing_support::EmulatorProcess;
using testing_support::EngineScope;

namespace {

// The settings document the device's last read left in its record, as the family reads it.
KelvoViewConfigDto settingsOf(const Miner &miner)
{
    // An EXPECT rather than an ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. The default document returned instead lets the caller's own checks run on
    // without a null dereference.
    const auto *settings = miner.settings.as<KelvoViewConfigDto>();
    EXPECT_TRUE(settings) << "no settings document of the family in the record";
    return settings ? *settings : KelvoViewConfigDto();
}

// Kelvo devices of the emulator (password "flint"), read through the repository and the worker
// pool over real sockets.
class KelvoRepositoryTest : public testing::Test {
protected:
    // Both arguments have defaults so that TEST_F can construct the plain fixture. Settings have
    // to come in here, because the engine is built from them before SetUp runs; the behaviour text
    // is only kept until SetUp appends it to the device description.
    explicit KelvoRepositoryTest(AppSettings settings = AppSettings::defaults(), QString behaviour = {})
        : engine(std::move(settings)), _behaviour(std::move(behaviour))
    { }

    // Each test its own addresses, from the line it is declared on: ctest runs tests at once.
    void SetUp() override
    {
        // The prefix ends where the last number of the address goes, so appending 1, 2 or 3 gives
        // the addresses of the three devices.
        _network = testing_support::LoopbackBlock::ofCurrentTest(61).prefix();
        // The description is one string of parts separated by colons, such as
        // kelvo:count=3:first=127.x.y.1, so a behaviour passed by a derived fixture has to begin
        // with its own colon. The assertion is fatal because no test can run without the emulator,
        // whose error output then becomes the message.
        ASSERT_TRUE(
            emulator.start({QStringLiteral("--device"), QStringLiteral("kelvo:count=3:first=") + _network +
                                                            QLatin1Char('1') + _behaviour}))
            << emulator.errorOutput().toStdString();
    }
    void TearDown() override
    {
        // Records are disposed while the emulator still runs, and before the engine goes, which
        // happens only when the fixture itself is destroyed.
        for (const auto &miner : miners)
            miner->dispose();
        emulator.stop();
    }

    // Makes a new record on each call and keeps it for TearDown. Two calls with the same number
    // give two separate records of one emulated device, which tests use to log in afresh beside an
    // existing session.
    std::shared_ptr<Miner> device(int number)
    {
        auto miner = MinerFactory(engine.settingsService)
                         .make(Farm(QStringLiteral("farm"), {}),
                               DeviceIpAddress::fromAddress(_network + QString::number(number)), 0,
                               FirmwareVendorEnum::kelvo);
        miners.push_back(miner);
        return miner;
    }

    // Settings that hold one unlock method, for this vendor alone. The secret is a password or an
    // API key depending on the type.
    static UnlockSettings unlockBy(UnlockTypeEnum type, const QString &secret)
    {
        return UnlockSettings::defaults().copyWith(
            UnlockSettings::MinersUnlock{{FirmwareVendorEnum::kelvo, UnlockMethod(type, secret)}});
    }

    // Runs the task; the error of its one device, empty when it succeeded.
    static std::string run(const std::shared_ptr<MinersTask> &task)
    {
        // Errors are looked up by the device's index in the task, so 0 is its first device. With
        // several devices in one task the errors of the others would go unseen, which is why the
        // tests pass one at a time.
        await(task->start());
        const auto *error = task->errors().find(0);
        return error ? exceptionText(*error).toStdString() : std::string();
    }

    // A device logged in with the password and read fully.
    std::shared_ptr<Miner> unlockedDevice(int number)
    {
        // The login comes before the read so that the read goes out with the session. Failures
        // here are not fatal: the record is returned all the same, and the checks of the calling
        // test then run on one that may be locked or unread.
        auto miner = device(number);
        EXPECT_EQ(
            run(std::make_shared<UnlockTask>(MinersTask::Miners{miner}, false,
                                             unlockBy(UnlockTypeEnum::password, QStringLiteral("flint")))),
            "");
        EXPECT_EQ(run(std::make_shared<RefreshStatisticsTask>(MinersTask::Miners{miner})), "");
        return miner;
    }

    QString _network;
    // Declared before the records so that it outlives them: members are destroyed in reverse
    // order, miners first, then the emulator, and the engine after both.
    EngineScope engine;
    QString _behaviour;
    EmulatorProcess emulator;
    std::vector<std::shared_ptr<Miner>> miners;
};

TEST_F(KelvoRepositoryTest, PasswordLoginThenAFullReadFillsTheRecord)
{
    const auto wrong = device(1);
    // The refused login is made on a record of its own. The full login below uses a second record
    // of the same device, so nothing left by the failure can influence what is checked there.
    EXPECT_EQ(run(std::make_shared<UnlockTask>(MinersTask::Miners{wrong}, false,
                                               unlockBy(UnlockTypeEnum::password, QStringLiteral("nope")))),
              "error.repository.device_not_unlocked");
    EXPECT_FALSE(wrong->unlocked);

    const auto miner = unlockedDevice(1);
    ASSERT_NE(dynamic_cast<const KelvoApiSession *>(miner->apiSession.get()), nullptr);
    EXPECT_TRUE(miner->unlocked); // the status pane agrees
    EXPECT_FALSE(miner->flags.isOffline());
    EXPECT_EQ(miner->model, "Antminer S21");
    EXPECT_EQ(miner->modelCode, "s21");
    EXPECT_EQ(miner->platform, "xil");
    EXPECT_EQ(miner->firmware->installType, "nand");
    EXPECT_EQ(miner->firmware->name, "kelvo");
    EXPECT_EQ(miner->hashrate, (Hashrate{200, HrMeasureEnum::tHs}));
    EXPECT_EQ(miner->power, 3250);
    EXPECT_EQ(miner->chainState->size(), 3u);
    EXPECT_EQ(miner->chipTemp->plates.size(), 3u);
    EXPECT_EQ(miner->uptime, std::chrono::seconds(3600));
    EXPECT_EQ(miner->currentPreset, "3250");
    EXPECT_EQ(miner->chainSerials, "BRD1, BRD2, BRD3");
    EXPECT_EQ(miner->devFeeOnline, true);
    EXPECT_EQ(miner->host, "kelvo-1");
    EXPECT_EQ(settingsOf(*miner).layout["dashboard"]["widgets"].size(), 3u); // from GET /layout
    EXPECT_EQ(miner->minerStatus(), MinerStateEnum::mining);
}

TEST_F(KelvoRepositoryTest, ApiKeysAddedThroughALoginThenLogInThemselves)
{
    // Two records of device 2 are in play: admin holds a password session and manages the keys,
    // byKey has nothing but the key to log in with.
    const auto admin = unlockedDevice(2);
    EXPECT_EQ(run(std::make_shared<AddApiKeyTask>(QStringLiteral("key-1"), std::nullopt,
                                                  MinersTask::Miners{admin})),
              "");
    const auto byKey = device(2);
    EXPECT_EQ(run(std::make_shared<UnlockTask>(MinersTask::Miners{byKey}, false,
                                               unlockBy(UnlockTypeEnum::apiKey, QStringLiteral("key-1")))),
              "");
    EXPECT_EQ(run(std::make_shared<RefreshStatisticsTask>(MinersTask::Miners{byKey})), "");
    EXPECT_TRUE(byKey->unlocked);
    EXPECT_EQ(run(std::make_shared<FindMinerTask>(true, MinersTask::Miners{byKey})), "");
    // Checked without a read in between, so it is the task itself that has to bring the record up
    // to date.
    EXPECT_EQ(byKey->findMiner, true);
    EXPECT_EQ(run(std::make_shared<RemoveApiKeyTask>(QStringLiteral("key-1"), MinersTask::Miners{admin})),
              "");
    // The key no longer works: the device's own word marks the record locked.
    EXPECT_EQ(run(std::make_shared<RefreshStatisticsTask>(MinersTask::Miners{byKey})), "");
    // The refresh before this ends without an error although the key is gone. A lost login is
    // therefore to be looked for in this flag, not in the task's result.
    EXPECT_FALSE(byKey->unlocked);
}

TEST_F(KelvoRepositoryTest, PasswordChangeLogsInWithTheNewPassword)
{
    const auto miner = unlockedDevice(3);
    // The wrong current password goes first: the refused change must leave the device's password
    // as it was, or the change from flint that follows would fail too.
    EXPECT_THAT(run(std::make_shared<ChangePasswordTask>(QStringLiteral("wrong"), MinersTask::Miners{miner},
                                                         QStringLiteral("s3cret"))),
                testing::HasSubstr("403"));
    EXPECT_EQ(run(std::make_shared<ChangePasswordTask>(QStringLiteral("flint"), MinersTask::Miners{miner},
                                                       QStringLiteral("s3cret"))),
              "");
    // The record that made the change stays logged in, with no new unlock by the test.
    EXPECT_TRUE(miner->unlocked);
    // A fresh record has no session to fall back on, so its login succeeds only if the device
    // itself took the new password.
    const auto again = device(3);
    EXPECT_EQ(run(std::make_shared<UnlockTask>(MinersTask::Miners{again}, false,
                                               unlockBy(UnlockTypeEnum::password, QStringLiteral("s3cret")))),
              "");
}

TEST_F(KelvoRepositoryTest, PoolChangeKeepsAnUnsetPasswordAndFillsEverySlot)
{
    const auto miner = unlockedDevice(1);
    // The statistics report pools without passwords; the settings document holds them.
    EXPECT_EQ(run(std::make_shared<ChangePoolsTask>(
                  MinersTask::Miners{miner},
                  std::vector<std::optional<PoolChange>>{
                      PoolChange{.poolIndex = 0,
                                 .url = QStringLiteral("stratum+tcp://a.example:3333"),
                                 .worker = QStringLiteral("acc.w1"),
                                 .pass = QStringLiteral("p1")},
                      std::nullopt,
                      PoolChange{.poolIndex = 2, .url = QStringLiteral("stratum+tcp://c.example:3333")}})),
              "");
    // Checked before any read: the task puts the new pools, password included, into the record
    // itself.
    ASSERT_TRUE(miner->pools);
    EXPECT_EQ(miner->pools->size(), 3u);
    EXPECT_EQ((*miner->pools)[0].password, "p1");
    // From here on the checks concern what the device stored, which the record's settings show
    // only after another read.
    EXPECT_EQ(run(std::make_shared<RefreshStatisticsTask>(MinersTask::Miners{miner})), "");
    const auto written = settingsOf(*miner).miner.pools;
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0].url, "stratum+tcp://a.example:3333");
    EXPECT_EQ(written[1].url, "");
    EXPECT_EQ(written[2].user, "");
    // The statistics' pools, which carry no passwords, keep the one the record knows.
    EXPECT_EQ((*miner->pools)[0].password, "p1");

    // A second change of slot 0's worker only: its password stays p1 on the device.
    EXPECT_EQ(run(std::make_shared<ChangePoolsTask>(
                  MinersTask::Miners{miner}, std::vector<std::optional<PoolChange>>{PoolChange{
                                                 .poolIndex = 0, .worker = QStringLiteral("acc.w2")}})),
              "");
    EXPECT_EQ(run(std::make_shared<RefreshStatisticsTask>(MinersTask::Miners{miner})), "");
    // A copy, since settingsOf returns a temporary document; a reference to a pool inside it would
    // dangle after this statement.
    const KelvoPoolDto changed = settingsOf(*miner).miner.pools.at(0);
    EXPECT_EQ(changed.user, "acc.w2");
    EXPECT_EQ(changed.pass, "p1");
}

TEST_F(KelvoRepositoryTest, CommandsShowInTheNextRead)
{
    const auto miner = unlockedDevice(2);
    EXPECT_EQ(run(std::make_shared<StopTask>(MinersTask::Miners{miner})), "");
    // The status is taken from a read, so each command is followed by a refresh before it is
    // checked.
    EXPECT_EQ(run(std::make_shared<RefreshStatisticsTask>(MinersTask::Miners{miner})), "");
    EXPECT_EQ(miner->minerStatus(), MinerStateEnum::stopped);
    // Resetting the autotune profiles restarts mining.
    EXPECT_EQ(run(std::make_shared<ResetAutotuneProfilesTask>(MinersTask::Miners{miner})), "");
    EXPECT_EQ(run(std::make_shared<RefreshStatisticsTask>(MinersTask::Miners{miner})), "");
    EXPECT_EQ(miner->minerStatus(), MinerStateEnum::mining);
    // Commands need a login.
    EXPECT_THAT(run(std::make_shared<StopTask>(MinersTask::Miners{device(3)})), testing::HasSubstr("401"));
}

TEST_F(KelvoRepositoryTest, MetricsArePointsReducedToTwoHundredWithRoundBounds)
{
    const auto miner = unlockedDevice(1);
    auto task = std::make_shared<GetMetricsTask>(std::chrono::seconds(1000), std::chrono::seconds(1), miner);
    // Fatal, because the result is dereferenced on the next line and a failed task need not have
    // one.
    ASSERT_EQ(run(task), "");
    // The cast has to name the exact stored type, the optional included; std::any_cast throws on
    // any other. An empty optional is a separate case, caught by the assertion that follows.
    const auto metrics = std::any_cast<std::optional<DeviceMetrics>>(*task->results().find(0));
    ASSERT_TRUE(metrics);
    // The reduction may come out one point over two hundred, so 200 and 201 both pass.
    EXPECT_GE(metrics->points.size(), 200u);
    EXPECT_LE(metrics->points.size(), 201u);
    EXPECT_EQ(metrics->minValues.chipMaxTemp, 40);
    EXPECT_EQ(metrics->maxValues.chipMaxTemp, 80);
    EXPECT_EQ(metrics->maxValues.hashrate, 240.0);
    EXPECT_EQ(metrics->timezone, QStringLiteral("GMT+3"));

    auto presets = std::make_shared<GetPresetsTask>(miner);
    ASSERT_EQ(run(presets), "");
    const auto byName = std::any_cast<std::optional<DevicePresetsByName>>(*presets->results().find(0));
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->size(), 3u);
}

TEST_F(KelvoRepositoryTest, FirmwareUploadReportsProgressAndAsksForAReboot)
{
    const auto miner = unlockedDevice(2);
    QTemporaryDir folder;
    // The name is put together from what the device reported and the version asked for: build name
    // kelvo, model code s21, platform xil, install type nand, version 1.5.0. Changing one of these
    // in the emulator or in the task below means changing this name too, or the update finds no
    // file.
    QFile archive(folder.filePath(QStringLiteral("kelvo-s21-xil-nand-v1.5.0-update.tar.gz")));
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
    // The two leading bytes are the gzip signature; the rest is filler of 256 KiB, so the upload
    // is no short request.
    archive.write(QByteArray("\x1f\x8b", 2) + QByteArray(256 * 1024, 'f'));
    // Closed before the task starts so that no bytes are still in this object's buffer when the
    // file is read.
    archive.close();
    auto update =
        std::make_shared<UpdateFirmwareTask>(std::nullopt, QString(), QStringLiteral("1.5.0"), folder.path(),
                                             std::nullopt, MinersTask::Miners{miner}, 1);
    // The archive is sent within the send-file time-out, not the send one of short requests.
    EXPECT_EQ(kelvoRepository().getDeviceBaseApiRequest(*update, *miner, 0).timeoutSettings,
              (DeviceApiTimeouts{.sendTimeout = miner->timeouts().sendFileTimeoutDuration()}));
    // Guards the check above: if both time-outs had the same length, it would pass whichever one
    // the request used.
    EXPECT_NE(miner->timeouts().sendFileTimeoutDuration(), miner->timeouts().sendTimeoutDuration());
    ASSERT_EQ(run(update), "");
    const auto result = std::any_cast<MinerRestartResult>(*update->results().find(0));
    EXPECT_EQ(result.second, (MinerRestartResponse{.rebootRequired = true, .restartRequired = false}));
    EXPECT_TRUE(miner->flags.rescan);

    // Another version is no file in the folder.
    EXPECT_THAT(
        run(std::make_shared<UpdateFirmwareTask>(std::nullopt, QString(), QStringLiteral("9"), folder.path(),
                                                 std::nullopt, MinersTask::Miners{miner}, 1)),
        testing::HasSubstr("error.update_firmware.firmware_file_not_found"));
    // A build name that would lead out of the folder finds nothing.
    miner->firmware->name = QStringLiteral("../kelvo");
    EXPECT_THAT(
        run(std::make_shared<UpdateFirmwareTask>(std::nullopt, QString(), QStringLiteral("1.5.0"),
                                                 folder.path(), std::nullopt, MinersTask::Miners{miner}, 1)),
        testing::HasSubstr("error.update_firmware.firmware_file_not_found"));
    // Changed by hand from the nand that the device reported, for a removal that is expected to
    // end as cancelled.
    miner->firmware->installType = QStringLiteral("SD");
    EXPECT_THAT(run(std::make_shared<RemoveFirmwareTask>(MinersTask::Miners{miner})),
                testing::HasSubstr("error.operation_cancelled"));
}

TEST_F(KelvoRepositoryTest, DiagnosticReportLandsUnderTheDeviceAddress)
{
    const auto miner = unlockedDevice(3);
    QTemporaryDir folder;
    ASSERT_EQ(run(std::make_shared<ExportDiagnosticReportTask>(
                  MinersTask::Miners{miner},
                  ExportDiagnosticsReportParam{folder.path(), QStringLiteral("fans loud")})),
              "");
    QFile report(folder.filePath(_network + QStringLiteral("3-diagnostic-report.tar.gz")));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    // The emulator's report is plain text behind a few signature bytes, not really compressed, so
    // the issue text can be searched for directly.
    EXPECT_TRUE(report.readAll().contains("issue: fans loud"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1); // no temporary file left
    EXPECT_EQ(kelvo_receivers::diagnosticReportFileName(
                  DeviceIpAddress::fromAddress(QStringLiteral("10.0.0.5:8080"))),
              "10.0.0.5.8080-diagnostic-report.tar.gz");
}

TEST_F(KelvoRepositoryTest, CloneSkipsDevicesThatHaveTheSettingsAndFillsUnclonedPools)
{
    const auto miner = unlockedDevice(1);
    // The wanted document may be partial: only the theme is given, and the device already has
    // dark, so there is nothing to write. The empty object below ends the same way.
    EXPECT_EQ(run(std::make_shared<CloneSettingsTask>(MinersTask::Miners{miner},
                                                      Json{{"ui", {{"theme", "dark"}}}})),
              "error.no_cloning_needed");
    EXPECT_EQ(run(std::make_shared<CloneSettingsTask>(MinersTask::Miners{miner}, Json::object())),
              "error.no_cloning_needed");
    // The second pool is null, meaning not cloned. It must still count as a slot, which is why two
    // pools are expected afterwards and not one.
    const Json wanted = Json::parse(R"({"ui": {"theme": "light"},
        "miner": {"pools": [{"url": "stratum+tcp://x.example:1", "user": "x", "pass": "xp"}, null]}})");
    EXPECT_EQ(run(std::make_shared<CloneSettingsTask>(MinersTask::Miners{miner}, wanted)), "");
    EXPECT_EQ(run(std::make_shared<RefreshStatisticsTask>(MinersTask::Miners{miner})), "");
    const KelvoViewConfigDto cloned = settingsOf(*miner);
    EXPECT_EQ(cloned.ui.theme, KelvoUiThemeDto::member("light"));
    ASSERT_EQ(cloned.miner.pools.size(), 2u);
    EXPECT_EQ(cloned.miner.pools[0].user, "x");
}

// Devices that accept connections and never answer, under a short receive time-out.
class SilentKelvoDeviceTest : public KelvoRepositoryTest {
protected:
    SilentKelvoDeviceTest() : KelvoRepositoryTest(quickTimeouts(), QStringLiteral(":misbehaviour=no-answer"))
    { }

    // Static because it is called for an argument of the base constructor, before any part of the
    // object exists. Only the receive time-out differs from the defaults, which keeps the waits of
    // the tests short.
    static AppSettings quickTimeouts()
    {
        AppSettings settings = AppSettings::defaults();
        settings.timeouts.receive = 0.3;
        return settings;
    }
};

TEST_F(SilentKelvoDeviceTest, ALoginThatTimesOutIsReportedAsATimeOutAndTheDeviceGoesOffline)
{
    const auto miner = device(1);
    EXPECT_EQ(run(std::make_shared<UnlockTask>(MinersTask::Miners{miner}, false,
                                               unlockBy(UnlockTypeEnum::password, QStringLiteral("flint")))),
              "Receive timeout reached.");
    EXPECT_FALSE(miner->unlocked);
    // A device that does not answer is no error of the refresh: the task ends clean and the record
    // is marked offline instead. The login above, by contrast, reports the time-out.
    EXPECT_EQ(run(std::make_shared<RefreshStatisticsTask>(MinersTask::Miners{miner})), "");
    EXPECT_TRUE(miner->flags.isOffline());
}

// A web server in front of the interface refuses the reboot with a page of its own.
class RefusingKelvoDeviceTest : public KelvoRepositoryTest {
protected:
    // The only= part limits the refusal to the reboot request. Login and the first read are
    // answered as usual, and unlockedDevice depends on that.
    RefusingKelvoDeviceTest()
        : KelvoRepositoryTest(AppSettings::defaults(),
                              QStringLiteral(":misbehaviour=refused-page:only=POST /api/v1/system/reboot"))
    { }
};

TEST_F(RefusingKelvoDeviceTest, ARefusalWithAPageGivesTheStatusAndThePagesTextAsTheReason)
{
    // The expected text is the status first, then the words of the page on one line without its
    // markup.
    EXPECT_EQ(
        run(std::make_shared<RebootTask>(MinersTask::Miners{unlockedDevice(1)})),
        "Unauthorized - [401]: 401 Unauthorized This server could not verify that you are authorized to "
        "access the document requested.");
}

// The diagnostic report request of each device answered as its row says (all other requests as
// usual), from 127.x.y.1 on.
struct ReportDevice {
    // The emulator's name for the behaviour; the rows with "none" vary the size of the report
    // alone.
    const char *misbehaviour;
    int reportSize; // bytes of the emulator's report; 0: its text alone
};

// The position in the table gives the address: row 0 is device 1 and row 7 is device 8. The tests
// refer to devices by these numbers, so new rows belong at the end.
constexpr ReportDevice reportDevices[] = {
    {"login-page", 0},
    {"empty-ok", 0},
    {"deep-json", 0},
    {"endless-body", 0},                  // a page without end
    {"endless-archive", 0},               // an archive without end
    {"close-mid-reply", 4 * 1024 * 1024}, // cut half-way through the body
    {"none", 1},                          // one byte of an archive's magic
    {"none", 3 * 1024 * 1024 + 5},        // a report of many pieces
};

// Gives each device its own way of answering the report request, which a single description for
// several devices, as the base fixture uses, does not do.
class SpoiltKelvoReportTest : public KelvoRepositoryTest {
protected:
    // Replaces the base SetUp instead of extending it, as the emulator is started here with a
    // whole fleet described in JSON. The inherited TearDown still stops it.
    void SetUp() override
    {
        _network = testing_support::LoopbackBlock::ofCurrentTest(61).prefix();
        Json devices = Json::array();
        for (const auto &[misbehaviour, reportSize] : reportDevices)
            devices.push_back({{"family", "kelvo"},
                               {"first", (_network + QString::number(devices.size() + 1)).toStdString()},
                               {"misbehaviour", misbehaviour},
                               {"report-size", reportSize},
                               {"only", "POST /api/v1/diag/report"}});
        ASSERT_TRUE(emulator.startFleet(QByteArray::fromStdString(Json{{"devices", devices}}.dump())))
            << emulator.errorOutput().toStdString();
    }

    // Logs in with a new record on every call, then exports with the issue "x", the text that
    // emulatedReport builds in as well. The two have to be changed together.
    std::string exportReport(int number, const QString &folder)
    {
        return run(std::make_shared<ExportDiagnosticReportTask>(
            MinersTask::Miners{unlockedDevice(number)},
            ExportDiagnosticsReportParam{folder, QStringLiteral("x")}));
    }

    QString reportPath(const QTemporaryDir &folder, int number) const
    {
        return folder.filePath(_network + QString::number(number) +
                               QStringLiteral("-diagnostic-report.tar.gz"));
    }

    // The report the emulator sends for the issue "x" in `size` bytes.
    QByteArray emulatedReport(int number, qsizetype size) const
    {
        // The length is given because the fourth byte is zero; without it the literal would end
        // after three.
        QByteArray report = QByteArray("\x1f\x8b\x08\x00", 4) + "diagnostic report of " +
                            (_network + QString::number(number)).toLatin1() + "\nissue: x\n";
        for (int line = 0; report.size() < size; ++line)
            report += QByteArray::number(line, 16).rightJustified(8, '0') + '\n';
        // The loop adds whole lines and may run up to eight bytes past the size, so the surplus is
        // cut off.
        return report.left(size);
    }
};

// Only a whole archive is saved, byte for byte; every other reply fails its device with why and
// leaves no file, neither under the report's name nor a temporary one, and a report that fails
// keeps the one saved before.
TEST_F(SpoiltKelvoReportTest, OnlyAWholeArchiveIsSavedAndEachOtherReplyFailsItsDeviceWithWhy)
{
    QTemporaryDir folder;
    // Devices 1 to 7 in the order of reportDevices; device 8, the one that succeeds, is exported
    // after the loop. The endless page of device 4 fails as no archive, whereas the endless
    // archive of device 5 runs on to the size limit of 268435456 bytes, which is 256 MiB.
    const struct {
        int device;
        const char *error;
    } cases[] = {
        {1, "error.diagnostic_report.not_an_archive"},
        {2, "error.diagnostic_report.empty"},
        {3, "error.diagnostic_report.not_an_archive"},
        {4, "error.diagnostic_report.not_an_archive"},
        {5, "Reply too large: body over 268435456 bytes"},
        {6, "Connection closed before the reply was complete"},
        {7, "error.diagnostic_report.not_an_archive"},
    };
    {
        // Device 6 is the one whose reply breaks off half-way, so its earlier report is the one a
        // partial write would endanger. The enclosing block closes the file, and so flushes it,
        // before the exports begin.
        QFile earlier(reportPath(folder, 6));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier report") > 0);
    }
    for (const auto &[number, error] : cases)
        EXPECT_EQ(exportReport(number, folder.path()), error) << number;
    // Hidden files are listed too, so that a temporary file with a leading dot would be noticed.
    // It is a lambda because the folder is listed again after device 8's export.
    const auto files = [&] { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); };
    EXPECT_EQ(files(), QStringList{QFileInfo(reportPath(folder, 6)).fileName()});
    QFile earlier(reportPath(folder, 6));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "earlier report");

    ASSERT_EQ(exportReport(8, folder.path()), "");
    // The earlier report of device 6 and the new one of device 8.
    EXPECT_EQ(files().size(), 2);
    QFile report(reportPath(folder, 8));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QByteArray saved = report.readAll();
    EXPECT_EQ(saved.size(), reportDevices[7].reportSize);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both reports, of some 3 MiB each,
    // on a mismatch.
    EXPECT_TRUE(saved == emulatedReport(8, reportDevices[7].reportSize))
        << "the report differs from the one sent";
}

// The report's name is the program's, in a folder others may write into too: a link there is
// never followed and a pipe never written into, and a disk that fills midway fails the device
// with the system's reason; each leaves what stood there as it was and no file of its own.
TEST_F(SpoiltKelvoReportTest, ALinkOrAPipeAtTheReportsNameOrAFullDiskFailsTheDeviceAndIsLeftAsItIs)
{
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    // The target of the link lies in a separate directory, so the listings of the report folder
    // show only what was put at the report's name or left by an export.
    const QString outside = elsewhere.filePath(QStringLiteral("operator.conf"));
    {
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("the operator's own") > 0);
    }
    const QByteArray name = QFile::encodeName(reportPath(folder, 8));
    const QString fileName = QFileInfo(reportPath(folder, 8)).fileName();
    // Tells what stands at the report's name itself, or 0 if nothing does. It uses lstat because
    // stat would follow the link and report the regular file behind it.
    const auto kind = [&] {
        struct stat info { };
        return ::lstat(name.constData(), &info) == 0 ? info.st_mode & S_IFMT : 0;
    };

    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), name.constData()), 0);
    EXPECT_EQ(exportReport(8, folder.path()),
              (fileName + QStringLiteral(" was not written: it is a link to ") + outside).toStdString());
    EXPECT_EQ(kind(), S_IFLNK);
    QFile kept(outside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the operator's own");
    // The target's mode must be untouched as well as its content. The file was created with
    // default permissions, so the check relies on a umask that lets others read.
    EXPECT_EQ(kept.permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther);

    // Removes the link and not its target. The name has to be free, since mkfifo fails on an
    // existing one.
    ASSERT_EQ(::unlink(name.constData()), 0);
    ASSERT_EQ(::mkfifo(name.constData(), 0644), 0);
    // Nobody reads from this pipe, and an ordinary open for writing would block until someone did.
    // The export therefore has to recognise the pipe without opening it that way.
    EXPECT_EQ(exportReport(8, folder.path()),
              (fileName + QStringLiteral(" was not written: it is a named pipe")).toStdString());
    EXPECT_EQ(kind(), S_IFIFO);
    // QDir lists a pipe only with the System filter; without it the folder would look empty.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{fileName});

    // At 1 MiB the disk is smaller than device 8's report of 3 MiB and 5 bytes, so space runs out
    // during the write. It is declared after the directory it lies in and is therefore destroyed
    // before it.
    testing_support::ScratchMount disk(elsewhere.filePath(QStringLiteral("disk")), 1024 * 1024);
    // Placed last so that the link and pipe checks have already run where mounting is not
    // possible; the skip leaves out the full disk alone.
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    EXPECT_EQ(exportReport(8, disk.folder()),
              (fileName + QStringLiteral(" was not written: No space left on device")).toStdString());
    // The part written before the disk filled up must be gone again, under whatever name it was
    // kept.
    EXPECT_EQ(QDir(disk.folder()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList());
}

} // namespace
