// Our plugin library through the engine's plugin operations, against emulated Antminer devices
// whose SSH service runs the plugin's steps (and changes the device), and against ports that
// are no such service.

#include "device_api/http_client/http_client.h"
#include "emulator_process.h"
#include "exceptions/app_exception.h"
#include "plugin_support/native_plugin/native_plugin.h"
#include "recorded_events.h"
#include "test_event_loop.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;
using testing_support::await;

namespace {

// A port that greets each connection with `greeting` and says nothing more.
class GreetingPort {
public:
    // Takes the greeting by value and keeps a copy in the closure, because clients connect long
    // after the constructor has returned.
    explicit GreetingPort(QByteArray greeting)
    {
        // The closure uses `this`, yet needs no context object: the server that emits the signal
        // is a member, so the connection ends with it.
        QObject::connect(&_server, &QTcpServer::newConnection, [this, greeting] {
            // One signal may stand for several waiting connections, so the queue is drained until
            // it gives null.
            while (auto *socket = _server.nextPendingConnection()) {
                socket->setParent(&_server);
                socket->write(greeting);
            }
        });
        // With no port named, the system picks a free one, so tests running at once don't collide;
        // callers must ask port() for it.
        EXPECT_TRUE(_server.listen(QHostAddress::LocalHost));
    }

    int port() const { return _server.serverPort(); }

private:
    QTcpServer _server;
};

// Being a void function, this helper can use ASSERT, but a failed one leaves only the helper and
// the calling test goes on.
void expectProgressRisesToOne(const std::vector<double> &progress)
{
    // Without this check, back() on an empty list would be undefined behaviour.
    ASSERT_FALSE(progress.empty());
    // Equal neighbours pass too: 0.5, 0.5, 1.0 counts as rising, 0.5, 0.4 does not.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 1.0);
}

// The family the device at `address` answers as on its web page now.
bool answersAsMakersFirmware(const QString &address)
{
    const HttpClient client(
        {.baseUrl = "http://" + address, .timeouts = {.receiveTimeout = std::chrono::seconds(5)}});
    // Accepts whatever status the device answers with, so that the page's text alone decides and
    // an error status doesn't end the check with an exception.
    const HttpResponse page = await(client.send({.validateStatus = [](std::optional<int>) { return true; }}));
    return page.body.contains("PelmoraOS");
}

// Members are destroyed in reverse order, so the emulator goes first and the two temporary folders
// last. The environment is set in the constructor, before SetUp() and the test body, so no plugin
// call of a test comes earlier.
class NativePluginTest : public testing::Test {
protected:
    NativePluginTest()
    {
        // The plugin pins host keys in the user's data folder: this test's own.
        qputenv("XDG_DATA_HOME", dataFolder.path().toUtf8());
    }

    // The defaults describe the archive that SetUp() writes: name "fw" and version "2024.1" are
    // both parts of its file name. A test that wants a failure changes one field of the result.
    InstallFirmwareParam installParam(const QString &ip, int port = 22,
                                      const QString &firmwareName = QStringLiteral("fw"))
    {
        return {
            .ip = ip,
            .sshPort = port,
            .firmwaresDirectory = firmwares.path(),
            .firmwareName = firmwareName,
            .firmwareVersion = QStringLiteral("2024.1"),
            .connectionTimeoutSec = 5.0,
            .installFwTimeoutSec = 10.0,
        };
    }

    void SetUp() override
    {
        // Between name and version stands the board the archive is for, s19jpro-cv-nand. Devices
        // with another board find no match in this folder.
        QFile firmware(firmwares.filePath(QStringLiteral("fw-s19jpro-cv-nand-v2024.1-install.tar.gz")));
        ASSERT_TRUE(firmware.open(QIODevice::WriteOnly));
        // 300 * 1024 = 307200 bytes, the size the upload's log line is checked for.
        firmware.write(QByteArray(300 * 1024, 'x'));
    }

    // Antminers at 127.80.<block>.1-4 and a Braiins OS device, whose board tells nothing of
    // itself, at .5: each test takes a block of its own, as tests run at once.
    void startDevices(int block)
    {
        // For block 3, .1 and .2 are cv boards with a firmware to restore, .3 is an aml board, .4
        // a cv board with nothing to restore and .5 the Braiins OS device. The tests rely on these
        // places. A failed start ends this helper, not the test.
        ASSERT_TRUE(emulator.start(
            {"--device",
             QStringLiteral("bitmain:first=127.80.%1.1:count=2:platform=cv:restorable=1.4.0").arg(block),
             "--device", QStringLiteral("bitmain:first=127.80.%1.3:platform=aml").arg(block), "--device",
             QStringLiteral("bitmain:first=127.80.%1.4:platform=cv").arg(block), "--device",
             QStringLiteral("braiins:first=127.80.%1.5").arg(block)}))
            << emulator.errorOutput().toStdString();
    }

    QTemporaryDir dataFolder;
    QTemporaryDir firmwares;
    RecordedEvents recorded;
    testing_support::EmulatorProcess emulator;
};

TEST_F(NativePluginTest, InstallsTheMakersFirmwareOnTheDevice)
{
    startDevices(1);
    const auto result = await(NativePlugin::installFirmware(installParam("127.80.1.1"), recorded.callback()));

    EXPECT_TRUE(result.isOk);
    EXPECT_EQ(result.message, "Firmware installed");
    // The software version behind "SSH-2.0-" is left open, so only the start of the line is
    // compared.
    EXPECT_THAT(recorded.logs(), Contains(StartsWith("debug: Connected to 127.80.1.1:22 (SSH-2.0-")));
    EXPECT_THAT(recorded.logs(),
                Contains("info: Uploading fw-s19jpro-cv-nand-v2024.1-install.tar.gz (307200 bytes)"));
    EXPECT_THAT(recorded.logs(),
                Contains("debug: Ran install-firmware --name 'fw-s19jpro-cv-nand-v2024.1-install.tar.gz' "
                         "--version '2024.1' on 127.80.1.1"));
    expectProgressRisesToOne(recorded.progress());
    // Asks the device itself, since a good result and full progress alone would not show that
    // anything was installed.
    EXPECT_TRUE(answersAsMakersFirmware("127.80.1.1"));
    // Its host key is pinned for the next time.
    QFile pinned(dataFolder.filePath("rigdeck-plugin/known_hosts"));
    ASSERT_TRUE(pinned.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pinned.readAll().contains("127.80.1.1"));
    // The file must be closed to the group and to others; the owner's bits are not looked at.
    EXPECT_EQ(pinned.permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST_F(NativePluginTest, SimulatedInstallLeavesTheDeviceAlone)
{
    startDevices(2);
    // No archive called none.bin exists in the folder, so success here also shows that the
    // simulation doesn't look for the file.
    const auto result = await(NativePlugin::installFirmwareMock(
        installParam("127.80.2.1", 22, QStringLiteral("none.bin")), recorded.callback()));

    EXPECT_TRUE(result.isOk);
    EXPECT_EQ(result.message, "Firmware installation simulated");
    // The simulation reports exact quarters, which doubles hold without rounding, so they can be
    // compared directly.
    EXPECT_THAT(recorded.progress(), ElementsAre(0.25, 0.5, 0.75, 1.0));
    EXPECT_FALSE(answersAsMakersFirmware("127.80.2.1"));
}

TEST_F(NativePluginTest, RestoresTheFirmwareOfCvitekBoardsOnly)
{
    startDevices(3);
    // Each call through this closure adds to the same `recorded`, so the progress of the first
    // restore is checked before the closure is used again.
    const auto restore = [&](const QString &ip) {
        return NativePlugin::restoreCvitekFirmware({.ip = ip, .sshPort = 22, .installFwTimeoutSec = 10.0},
                                                   recorded.callback());
    };
    const auto result = await(restore("127.80.3.2"));
    EXPECT_TRUE(result.isOk);
    EXPECT_EQ(result.message, "Firmware restored");
    expectProgressRisesToOne(recorded.progress());
    EXPECT_TRUE(answersAsMakersFirmware("127.80.3.2"));

    // A board without a copy to bring back is left as it is.
    RecordedEvents untouched;
    // Having nothing to restore counts as success, told apart by the log line alone. A recorder of
    // its own keeps the events of the first device out of that check.
    EXPECT_TRUE(
        await(NativePlugin::restoreCvitekFirmware(
                  {.ip = "127.80.3.4", .sshPort = 22, .installFwTimeoutSec = 10.0}, untouched.callback()))
            .isOk);
    EXPECT_THAT(untouched.logs(), Contains("info: 127.80.3.4: Nothing to restore"));
    EXPECT_FALSE(answersAsMakersFirmware("127.80.3.4"));

    // A failing call prints its error to the console; capturing keeps that out of the test's
    // output.
    testing::internal::CaptureStdout();
    // The aml board refuses the command itself, so the exception names the device and the command
    // and then quotes the device's answer.
    EXPECT_THAT(
        [&] { await(restore("127.80.3.3")); },
        testing::ThrowsMessage<AppException>(HasSubstr(
            "127.80.3.3 refused restore-cvitek-firmware: restore-cvitek-firmware: no CVITEK control board")));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(answersAsMakersFirmware("127.80.3.3"));
}

TEST_F(NativePluginTest, FailedInstallsEndWithThePluginsMessage)
{
    startDevices(4);
    GreetingPort webServer("HTTP/1.1 400 Bad Request\r\n\r\n");
    auto notSsh = installParam(QStringLiteral("127.0.0.1"), webServer.port());
    // Half a second in place of five bounds the wait for a service that never speaks SSH.
    notSsh.connectionTimeoutSec = 0.5;
    auto otherModel = installParam(QStringLiteral("127.80.4.1"));
    // The forced model wins over what the device tells: its own archive is in the folder, but none
    // for l7.
    otherModel.forceModel = QStringLiteral("l7");
    // Expected texts may stop early, as at " in ", because the temporary folder's path that
    // follows differs from run to run.
    const struct {
        InstallFirmwareParam param;
        std::string message;
    } cases[] = {
        {installParam("127.80.4.1", 22, QStringLiteral("missing")),
         "Firmware file not found: missing 2024.1 in "},
        {otherModel, "Firmware file not found: fw 2024.1 in "},
        // The archive of the folder is another board's.
        {installParam("127.80.4.3"), "Firmware file not found for s19jpro-aml-nand: fw 2024.1 in "},
        {installParam("127.80.4.5"), "127.80.4.5 did not tell its model, platform and install type"},
        {installParam("127.80.4.9"), "Could not connect to 127.80.4.9:22: "},
        {notSsh, "Could not connect to 127.0.0.1:" + std::to_string(webServer.port())},
    };
    for (const auto &[param, message] : cases) {
        // A fresh recorder for each case, so that the last log line below belongs to this call and
        // not to an earlier one.
        RecordedEvents events;
        testing::internal::CaptureStdout();
        try {
            await(NativePlugin::installFirmware(param, events.callback()));
            ADD_FAILURE() << "installed: " << message;
        } catch (const AppException &e) {
            EXPECT_THAT(e.toString().toStdString(), HasSubstr(message));
            ASSERT_FALSE(events.logs().empty());
            // The callback hears of the failure as a closing warning with the same text that the
            // exception carries.
            EXPECT_EQ(events.logs().back(), "warning: " + e.toString().toStdString());
        }
        testing::internal::GetCapturedStdout();
    }
    // These two devices were reached by failing installs and must still run what they started
    // with.
    EXPECT_FALSE(answersAsMakersFirmware("127.80.4.1"));
    EXPECT_FALSE(answersAsMakersFirmware("127.80.4.3"));

    // A device that comes back with another host key is refused before anything is sent.
    await(NativePlugin::restoreCvitekFirmware(
        {.ip = "127.80.4.2", .sshPort = 22, .installFwTimeoutSec = 10.0}));
    emulator.stop();
    startDevices(4);
    testing::internal::CaptureStdout();
    EXPECT_THAT([&] { await(NativePlugin::installFirmware(installParam("127.80.4.2"))); },
                testing::ThrowsMessage<AppException>(HasSubstr(
                    "The SSH host key of 127.80.4.2:22 is not the one trusted before: nothing was sent")));
    testing::internal::GetCapturedStdout();
    // The restart also brought back the device as it was before the restore, so the maker's page
    // here could only come from the refused install.
    EXPECT_FALSE(answersAsMakersFirmware("127.80.4.2"));
}

TEST_F(NativePluginTest, ReportsEventsInTheThreadThatMadeTheCall)
{
    QThread worker;
    worker.start();
    QObject context;
    // Calls invoked on `context` now run in the worker's event loop, which makes the worker the
    // thread that starts the install.
    context.moveToThread(&worker);
    // Written in the worker and read by the test's thread, hence atomic.
    std::atomic<bool> finished = false;
    // The closure outlives the coroutine, which reads its captures.
    auto install = [&]() -> QCoro::Task<void> {
        co_await NativePlugin::installFirmwareMock(installParam(QStringLiteral("127.0.0.1")),
                                                   recorded.callback());
        finished = true;
    };
    // Holds the task beyond the invoked closure, which returns as soon as the coroutine first
    // suspends.
    std::optional<QCoro::Task<void>> call;
    // The context lives in another thread, so the closure is queued and this returns at once; what
    // it refers to must stay alive until the worker has stopped.
    QMetaObject::invokeMethod(&context, [&] { call = install(); });

    EXPECT_TRUE(testing_support::waitUntil([&] { return finished.load(); }));
    worker.quit();
    // Once the worker has ended, nothing writes to `recorded` any more and the checks below can
    // read it without a lock.
    worker.wait();
    ASSERT_EQ(recorded.threads.size(), recorded.events.size());
    // Worker thread for each event: none may arrive in the test's thread or in one of the plugin's
    // own.
    EXPECT_THAT(recorded.threads, testing::Each(&worker));
    EXPECT_EQ(recorded.progress().back(), 1.0);
}

} // namespace
