// Our plugin library through the engine's plugin operations, with a loopback device.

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

// A device's SSH port: it greets each connection with `greeting`.
class FakeSshPort {
public:
    explicit FakeSshPort(QByteArray greeting = "SSH-2.0-Device_1.0\r\n")
    {
        QObject::connect(&_server, &QTcpServer::newConnection, [this, greeting] {
            while (auto *socket = _server.nextPendingConnection()) {
                ++connections;
                socket->setParent(&_server);
                socket->write(greeting);
            }
        });
        EXPECT_TRUE(_server.listen(QHostAddress::LocalHost));
    }

    int port() const { return _server.serverPort(); }
    int connections = 0;

private:
    QTcpServer _server;
};

// A loopback port with nothing listening.
int closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

void expectProgressRisesToOne(const std::vector<double> &progress)
{
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 1.0);
}

class NativePluginTest : public testing::Test {
protected:
    InstallFirmwareParam installParam(int port, const QString &firmwareName = QStringLiteral("fw.bin"))
    {
        return {
            .ip = QStringLiteral("127.0.0.1"),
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
        QFile firmware(firmwares.filePath(QStringLiteral("fw.bin")));
        ASSERT_TRUE(firmware.open(QIODevice::WriteOnly));
        firmware.write(QByteArray(300 * 1024, 'x'));
    }

    QTemporaryDir firmwares;
    RecordedEvents recorded;
};

TEST_F(NativePluginTest, InstallsFirmwareOnTheDevice)
{
    FakeSshPort device;
    const auto result =
        await(NativePlugin::installFirmware(installParam(device.port()), recorded.callback()));

    EXPECT_TRUE(result.isOk);
    EXPECT_EQ(result.message, "Firmware installed");
    EXPECT_EQ(device.connections, 1);
    EXPECT_THAT(recorded.logs(), Contains(StartsWith("debug: Connected to 127.0.0.1:")));
    EXPECT_THAT(recorded.logs(), Contains("info: Uploading fw.bin (307200 bytes)"));
    expectProgressRisesToOne(recorded.progress());
}

TEST_F(NativePluginTest, SimulatedInstallLeavesTheDeviceAlone)
{
    FakeSshPort device;
    const auto result = await(NativePlugin::installFirmwareMock(
        installParam(device.port(), QStringLiteral("none.bin")), recorded.callback()));

    EXPECT_TRUE(result.isOk);
    EXPECT_EQ(result.message, "Firmware installation simulated");
    EXPECT_EQ(device.connections, 0);
    EXPECT_THAT(recorded.progress(), ElementsAre(0.25, 0.5, 0.75, 1.0));
}

TEST_F(NativePluginTest, RestoresCvitekFirmware)
{
    FakeSshPort device;
    const RestoreCvitekFirmwareParam param{
        .ip = QStringLiteral("127.0.0.1"), .sshPort = device.port(), .installFwTimeoutSec = 10.0};
    const auto result = await(NativePlugin::restoreCvitekFirmware(param, recorded.callback()));

    EXPECT_TRUE(result.isOk);
    EXPECT_EQ(result.message, "Firmware restored");
    EXPECT_EQ(device.connections, 1);
    expectProgressRisesToOne(recorded.progress());
}

TEST_F(NativePluginTest, FailedInstallsEndWithThePluginsMessage)
{
    FakeSshPort device;
    FakeSshPort webServer("HTTP/1.1 400 Bad Request\r\n\r\n");
    const int nothingListens = closedPort();
    auto notSsh = installParam(webServer.port());
    notSsh.connectionTimeoutSec = 0.3;
    const struct {
        InstallFirmwareParam param;
        std::string message;
    } cases[] = {
        {installParam(device.port(), QStringLiteral("missing.bin")), "Firmware file not found: "},
        {installParam(nothingListens), "Could not connect to 127.0.0.1:" + std::to_string(nothingListens)},
        {notSsh, "reading the SSH identification timed out"},
    };
    for (const auto &[param, message] : cases) {
        RecordedEvents events;
        testing::internal::CaptureStdout();
        try {
            await(NativePlugin::installFirmware(param, events.callback()));
            ADD_FAILURE() << "installed: " << message;
        } catch (const AppException &e) {
            EXPECT_THAT(e.toString().toStdString(), HasSubstr(message));
            ASSERT_FALSE(events.logs().empty());
            EXPECT_EQ(events.logs().back(), "warning: " + e.toString().toStdString());
        }
        testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(device.connections, 0);
}

TEST_F(NativePluginTest, ReportsEventsInTheThreadThatMadeTheCall)
{
    QThread worker;
    worker.start();
    QObject context;
    context.moveToThread(&worker);
    std::atomic<bool> finished = false;
    // The closure outlives the coroutine, which reads its captures.
    auto install = [&]() -> QCoro::Task<void> {
        co_await NativePlugin::installFirmwareMock(installParam(22), recorded.callback());
        finished = true;
    };
    std::optional<QCoro::Task<void>> call;
    QMetaObject::invokeMethod(&context, [&] { call = install(); });

    EXPECT_TRUE(testing_support::waitUntil([&] { return finished.load(); }));
    worker.quit();
    worker.wait();
    ASSERT_EQ(recorded.threads.size(), recorded.events.size());
    EXPECT_THAT(recorded.threads, testing::Each(&worker));
    EXPECT_EQ(recorded.progress().back(), 1.0);
}

} // namespace
