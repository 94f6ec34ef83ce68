// The command line on emulated devices that are logged in to through their web interfaces with
// the default logins of their families: WhatsMiner (LuCI over HTTPS), Auradine (HTTP JSON) and
// Avalon (CGI pages).

#include "cli_process.h"
#include "emulator_process.h"
#include "util/json/json.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace {

constexpr int exitDeviceFailures = 2;

// Two devices of each family on 127.95.<block>.1-6, each with two pools; each test takes a
// block of its own.
class CliWebInterfaceFleet : public testing::Test {
protected:
    QString startFleet(int block)
    {
        const Json pools =
            Json::parse(R"([{"url": "stratum+tcp://one.example:3333", "user": "farm.one", "pass": "p1"},
                                           {"url": "stratum+tcp://two.example:3333", "user": "farm.two", "pass": "p2"}])");
        Json devices = Json::array();
        for (const auto &[family, first] : {std::pair{"microBt", 1}, {"auradine", 3}, {"canaan", 5}})
            devices.push_back({{"family", family},
                               {"first", QStringLiteral("127.95.%1.%2").arg(block).arg(first).toStdString()},
                               {"count", 2},
                               {"pools", pools}});
        EXPECT_TRUE(emulator.startFleet(QByteArray::fromStdString(Json{{"devices", devices}}.dump())))
            << emulator.errorOutput().toStdString();
        cli.run({QStringLiteral("export"), QStringLiteral("198.18.0.1")}); // creates the settings file
        return QStringLiteral("127.95.%1.1-6").arg(block);
    }

    static void expectAllSucceeded(const CliProcess::Outcome &outcome, const QString &title)
    {
        EXPECT_EQ(outcome.exitCode, 0) << outcome.output.toStdString();
        EXPECT_TRUE(outcome.output.contains(QStringLiteral("6 total miners found, 6 unlocked\r\n")))
            << outcome.output.toStdString();
        EXPECT_TRUE(outcome.output.contains(QStringLiteral("\r\nTask: %1 completed\r\n").arg(title)))
            << outcome.output.toStdString();
    }

    // Everything the runs left in their working folder, data and log files, but the settings
    // file, which holds the configured logins (readable by its owner only).
    QString folderText() const
    {
        QString text;
        QDirIterator files(cli.path(QString()), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.fileName().endsWith(QLatin1String("rigdeck_settings.json")) &&
                file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
        return text;
    }

    testing_support::EmulatorProcess emulator;
    CliProcess cli;
};

TEST_F(CliWebInterfaceFleet, ExportReadsEveryDeviceWithoutItsSecrets)
{
    const QString range = startFleet(1);
    const auto outcome = cli.run({QStringLiteral("export"), range});
    EXPECT_EQ(outcome.exitCode, 0);
    const auto devices = cli.exportedDevices(range);
    ASSERT_EQ(devices.size(), 6u);
    const struct {
        const char *address, *type, *model;
    } expected[] = {
        {"127.95.1.1", "microBt", "WhatsMiner M30S+#Stock"},
        {"127.95.1.3", "auradine", "Auradine AT2880#Stock"},
        {"127.95.1.6", "canaan", "AvalonMiner 1246#Stock"},
    };
    for (const auto &[address, type, model] : expected) {
        SCOPED_TRACE(address);
        const Json &device = devices.at(address);
        EXPECT_EQ(device["type"], type);
        EXPECT_EQ(device["unlocked"], true);
        EXPECT_EQ(device["model"], model);
        EXPECT_GT(device["hashrate"]["hashrate"].get<double>(), 0);
        EXPECT_TRUE(device["chipTemp"].is_object());
        EXPECT_TRUE(device["uptime"].is_number());
        EXPECT_EQ(device["pools"][1]["url"], "stratum+tcp://two.example:3333");
    }
    EXPECT_EQ(devices.at("127.95.1.1")["power"], 3250);
    EXPECT_EQ(devices.at("127.95.1.2")["cache"]["pools"]["token"], "***");

    // Neither a login password nor a session cookie reaches the console, the files or the logs.
    const QString everything = outcome.output + folderText();
    for (const char *secret : {"flint", "kelp", "sysauth=", "session=", "auth="})
        EXPECT_FALSE(everything.contains(QLatin1String(secret))) << secret;
}

TEST_F(CliWebInterfaceFleet, PoolChangesAndRebootsReachEveryDevice)
{
    const QString range = startFleet(2);
    expectAllSucceeded(
        cli.run({QStringLiteral("update-pools"), QStringLiteral("--p2u"),
                 QStringLiteral("stratum+tcp://new.example:443"), QStringLiteral("--p2w"),
                 QStringLiteral("farm.{ip4}"), QStringLiteral("--p2p"), QStringLiteral("x"), range}),
        QStringLiteral("Change pools"));
    for (const auto &[address, device] : cli.exportedDevices(range)) {
        SCOPED_TRACE(address);
        EXPECT_EQ(device["pools"][0]["url"], "stratum+tcp://one.example:3333");
        EXPECT_EQ(device["pools"][0]["password"], "p1");
        EXPECT_EQ(device["pools"][1]["url"], "stratum+tcp://new.example:443");
        EXPECT_EQ(device["pools"][1]["worker"], "farm." + address.substr(address.rfind('.') + 1));
    }

    expectAllSucceeded(cli.run({QStringLiteral("reboot"), range}), QStringLiteral("Reboot"));
    for (const auto &[address, device] : cli.exportedDevices(range))
        EXPECT_LT(device["uptime"].get<qint64>(), qint64(60'000'000)) << address; // microseconds
}

// None of these families can pause or start mining: each device is listed with the refusal.
TEST_F(CliWebInterfaceFleet, PauseAndStartAreRefusedByEveryDevice)
{
    const QString range = startFleet(3);
    for (const QString command : {"pause", "start"}) {
        const auto outcome = cli.run({command, range});
        EXPECT_EQ(outcome.exitCode, exitDeviceFailures) << command.toStdString();
        EXPECT_TRUE(outcome.output.contains(QStringLiteral("Success: 0\r\nErrors: 6\r\n")))
            << outcome.output.toStdString();
        for (int device = 1; device <= 6; ++device)
            EXPECT_TRUE(outcome.output.contains(
                QStringLiteral("\t127.95.3.%1: Action not supported\r\n").arg(device)))
                << command.toStdString() << device;
    }
}

} // namespace
