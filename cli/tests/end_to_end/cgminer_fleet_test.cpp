// The command line on emulated devices that speak the cgminer API: LuxOS, Braiins OS and stock
// Antminer and WhatsMiner firmware read while locked.

#include "cli_process.h"
#include "emulator_process.h"
#include "loopback_block.h"
#include "util/json/json.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace {

constexpr int exitDeviceFailures = 2;

// LuxOS, Braiins OS, stock Antminer and stock WhatsMiner devices (both with a password the default
// unlock settings do not know, so that they stay locked) on 127.93.<block>.1-4, and a Braiins OS
// device whose commands fail on .5; each test takes a block of its own.
class CliCgminerFleet : public testing::Test {
protected:
    QString startFleet(int block)
    {
        const testing_support::LoopbackBlock addresses(93, block);
        QString fleet = QStringLiteral(R"({"devices": [
            {"family": "luxor", "first": "%1", "pools": [%6]},
            {"family": "braiins", "first": "%2", "pools": [%6]},
            {"family": "bitmain", "first": "%3", "password": "changed", "pools": [%6]},
            {"family": "microBt", "first": "%4", "password": "not-the-default", "pools": [%6]},
            {"family": "braiins", "first": "%5", "misbehaviour": "failing-commands"}]})");
        for (int device = 1; device <= 5; ++device)
            fleet = fleet.arg(addresses.address(device));
        fleet =
            fleet.arg(R"({"url": "stratum+tcp://pool.example.com:3333", "user": "farm.rig", "pass": "x"})");
        EXPECT_TRUE(emulator.startFleet(fleet.toUtf8())) << emulator.errorOutput().toStdString();
        cli.run({QStringLiteral("export"), QStringLiteral("198.18.0.1")}); // creates the settings file
        return addresses.range(1, 5);
    }

    testing_support::EmulatorProcess emulator;
    CliProcess cli;
};

TEST_F(CliCgminerFleet, ExportListsEveryDeviceWithItsReadings)
{
    auto devices = cli.exportedDevices(startFleet(1));
    ASSERT_EQ(devices.size(), 5u);
    const struct {
        const char *address, *type, *model, *firmware;
    } expected[] = {
        {"127.93.1.1", "luxor", "Antminer S19 XP#Luxor", "2024.3.1.151046"},
        {"127.93.1.2", "braiins", "Antminer S19#Braiins", "BraiinsOS"},
        {"127.93.1.3", "bitmain", "Antminer S19j Pro#Stock", "BM 1.0.0"},
        // Power and build from the summary's "Power" and "Firmware Version".
        {"127.93.1.4", "microBt", "SM M30S+#Stock", "20220527.22.REL"},
    };
    for (const auto &device : expected) {
        SCOPED_TRACE(device.address);
        const Json &record = devices[device.address];
        EXPECT_EQ(record["type"], device.type);
        EXPECT_EQ(record["model"], device.model);
        EXPECT_EQ(record["firmware"]["version"], device.firmware);
        EXPECT_GT(record["hashrate"]["hashrate"].get<double>(), 0);
        EXPECT_TRUE(record["power"].is_number());
        EXPECT_TRUE(record["chipTemp"].is_object());
        EXPECT_EQ(record["pools"][0]["url"], "stratum+tcp://pool.example.com:3333");
        EXPECT_EQ(record["pools"][0]["worker"], "farm.rig");
    }
}

TEST_F(CliCgminerFleet, RemoveFirmwareRunsEachFamilysFlowAndListsEveryOutcome)
{
    const QString range = startFleet(2);
    const auto outcome = cli.run({QStringLiteral("remove-firmware"), range});
    EXPECT_EQ(outcome.exitCode, exitDeviceFailures);
    EXPECT_TRUE(outcome.output.contains(QStringLiteral("\r\nTask: Remove firmware completed\r\n")));
    EXPECT_TRUE(outcome.output.contains(QStringLiteral("Success: 2\r\nErrors: 3\r\n")))
        << outcome.output.toStdString();
    EXPECT_TRUE(outcome.output.contains(QStringLiteral("\t127.93.2.3: Action not supported\r\n")));
    EXPECT_TRUE(outcome.output.contains(QStringLiteral("\t127.93.2.4: Action not supported\r\n")));
    // The device's own text ends in a line break, shown as an escape: a device forges no line.
    EXPECT_TRUE(outcome.output.contains(
        QStringLiteral("\t127.93.2.5: Can't uninstall firmware: bos uninstall: Input/output error\\n\r\n")))
        << outcome.output.toStdString();

    // The emulated devices now run their stock firmware.
    auto devices = cli.exportedDevices(range);
    EXPECT_EQ(devices["127.93.2.1"]["type"], "bitmain");
    EXPECT_EQ(devices["127.93.2.1"]["model"], "Antminer S19 XP#Stock");
    EXPECT_EQ(devices["127.93.2.2"]["type"], "bitmain");
    EXPECT_EQ(devices["127.93.2.5"]["type"], "braiins");

    // The Braiins OS devices' host keys are pinned in the data folder.
    QDirIterator files(cli.path(QStringLiteral("data")), {QStringLiteral("known_hosts")}, QDir::Files,
                       QDirIterator::Subdirectories);
    ASSERT_TRUE(files.hasNext());
    QFile file(files.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString knownHosts = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(knownHosts.contains(QStringLiteral("127.93.2.2 ssh-ed25519 "))) << knownHosts.toStdString();
    EXPECT_TRUE(knownHosts.contains(QStringLiteral("127.93.2.5 ssh-ed25519 ")));
}

} // namespace
