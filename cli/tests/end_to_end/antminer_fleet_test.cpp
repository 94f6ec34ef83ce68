// The command line end to end over emulated Antminer devices with stock firmware: each command
// scans, logs in, runs on the selected devices and the devices show the change afterwards.

#include "cli_process.h"
#include "emulator_process.h"
#include "util/json/json.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <map>

namespace {

// Two S-series devices on CVITEK boards, one on another board and one Z-series device at
// 127.94.<block>.1-4. Tests run at the same time as each other: each takes a block of its own.
class CliAntminerFleet : public testing::Test {
protected:
    // `restorable`: the CVITEK boards hold a copy of the maker's firmware to restore.
    QString startFleet(int block, bool restorable = false)
    {
        const QString copy = restorable ? QStringLiteral(":restorable=1.4.0") : QString();
        const auto at = [block](int device) {
            return QStringLiteral(":first=127.94.%1.%2").arg(block).arg(device);
        };
        EXPECT_TRUE(emulator.start({"--device", "bitmain:count=2:platform=cv" + copy + at(1), "--device",
                                    "bitmain:platform=aml" + at(3), "--device",
                                    "bitmain:model=Antminer Z15" + at(4)}))
            << emulator.errorOutput().toStdString();
        return QStringLiteral("127.94.%1.1-4").arg(block);
    }

    // The exported devices by address.
    std::map<QString, Json> exported(const QString &range) const
    {
        const auto outcome = cli.run({QStringLiteral("export"), range});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.output.toStdString();
        std::map<QString, Json> devices;
        for (const Json &device : Json::parse(outcome.output.toStdString(), nullptr, false))
            devices[device["ip"]["address"].get<QString>()] = device;
        return devices;
    }

    static bool succeededOn(const CliProcess::Outcome &outcome, const QString &title, int devices)
    {
        return outcome.exitCode == 0 &&
               outcome.output.contains(QStringLiteral("\r\nTask: %1 completed\r\n").arg(title)) &&
               outcome.output.contains(QStringLiteral("Success: %1\r\nErrors: 0\r\n").arg(devices));
    }

    testing_support::EmulatorProcess emulator;
    CliProcess cli;
};

TEST_F(CliAntminerFleet, ExportReadsEveryDeviceAndWritesNoLoginSecret)
{
    const QString range = startFleet(1);
    const auto devices = exported(range);
    ASSERT_EQ(devices.size(), 4u);
    for (const auto &[address, device] : devices) {
        EXPECT_EQ(device["type"], "bitmain") << address.toStdString();
        EXPECT_EQ(device["unlocked"], true) << address.toStdString();
        EXPECT_EQ(device["minerStatus"], "mining") << address.toStdString();
        EXPECT_FALSE(device["hashrate"].is_null()) << address.toStdString();
    }
    EXPECT_EQ(devices.at("127.94.1.1")["model"], "Antminer S19j Pro#Stock");
    EXPECT_EQ(devices.at("127.94.1.1")["platform"], "cv");
    EXPECT_EQ(devices.at("127.94.1.3")["platform"], "aml");
    EXPECT_EQ(devices.at("127.94.1.4")["model"], "Antminer Z15#Stock");
    EXPECT_EQ(devices.at("127.94.1.4")["hashrateUnits"], "KSol/s");
    EXPECT_FALSE(cli.run({QStringLiteral("export"), range}).output.contains(QStringLiteral("kelp")));
}

TEST_F(CliAntminerFleet, PoolsRebootAndTheirEffects)
{
    const QString range = startFleet(2);
    const auto pools = cli.run({"update-pools", "--p1u", "stratum+tcp://pool.example:3333", "--p1w",
                                "acc.{ip4}", "--p1p", "x", range});
    EXPECT_TRUE(succeededOn(pools, QStringLiteral("Change pools"), 4)) << pools.output.toStdString();
    for (const auto &[address, device] : exported(range)) {
        ASSERT_FALSE(device["pools"].empty()) << address.toStdString();
        EXPECT_EQ(device["pools"][0]["url"], "stratum+tcp://pool.example:3333") << address.toStdString();
        EXPECT_EQ(device["pools"][0]["worker"], ("acc." + address.section('.', 3)).toStdString());
    }

    const auto reboot = cli.run({QStringLiteral("reboot"), range});
    EXPECT_TRUE(succeededOn(reboot, QStringLiteral("Reboot"), 4)) << reboot.output.toStdString();
    for (const auto &[address, device] : exported(range))
        EXPECT_LT(device["uptime"].get<qint64>(), 60'000'000) << address.toStdString(); // microseconds
}

// After every scan the CVITEK boards are restored, quietly, unless the settings say otherwise;
// restore-cv does it on request. A restored board, like an installed one, runs the maker's
// firmware and is read as a Kelvo device from then on.
TEST_F(CliAntminerFleet, RestoreAfterEachScanOrOnRequestAndInstall)
{
    const QString range = startFleet(3, true);
    const auto scan =
        cli.run({QStringLiteral("export"), QStringLiteral("-e"), QStringLiteral("fleet.json"), range});
    EXPECT_TRUE(scan.output.contains(QStringLiteral("\r\nTask: Restore firmware completed\r\n")))
        << scan.output.toStdString();
    EXPECT_TRUE(scan.output.contains(QStringLiteral("Success: 2\r\nErrors: 0\r\n")))
        << scan.output.toStdString();
    const auto restored = exported(range);
    EXPECT_EQ(restored.at("127.94.3.1")["type"], "kelvo");
    EXPECT_EQ(restored.at("127.94.3.2")["type"], "kelvo");
    EXPECT_EQ(restored.at("127.94.3.3")["type"], "bitmain");

    // The other boards cannot be restored, each refused with the reason; they take an install.
    const QString others = QStringLiteral("127.94.3.3-4");
    const auto refused = cli.run({"restore-cv", others});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.output.contains(
        QStringLiteral("\t127.94.3.3: Operation was cancelled. Not a CVITEK platform")))
        << refused.output.toStdString();
    // Each model's own archive: the Z15 reports no platform, which reads as an Amlogic board.
    cli.writeFile(QStringLiteral("kelvo-s19jpro-aml-nand-v1.4.0-install.tar.gz"), "image");
    cli.writeFile(QStringLiteral("kelvo-z15-aml-nand-v1.4.0-install.tar.gz"), "image");
    const auto install = cli.run(
        {"install", "-d", cli.path(QString()), "-n", "kelvo", "-v", "1.4.0", "-r", "22", "-l", "2", others});
    EXPECT_TRUE(succeededOn(install, QStringLiteral("Install firmware"), 2)) << install.output.toStdString();
    for (const auto &[address, device] : exported(range))
        EXPECT_EQ(device["type"], "kelvo") << address.toStdString();
}

TEST_F(CliAntminerFleet, RestoreOnRequestWhenScansDoNotRestore)
{
    const QString range = startFleet(4, true);
    cli.run({QStringLiteral("export"), QStringLiteral("127.94.4.9")}); // writes the settings file
    Json settings = Json::parse(cli.readFile(QStringLiteral("rigdeck_settings.json")).toStdString());
    settings["unlock"]["restoreCvitekFirmware"] = false;
    cli.writeFile(QStringLiteral("rigdeck_settings.json"), QByteArray::fromStdString(settings.dump()));

    EXPECT_EQ(exported(range).at("127.94.4.1")["type"], "bitmain");
    const auto restore = cli.run({"restore-cv", "-p", "cv", "-l", "2", range});
    EXPECT_TRUE(restore.output.contains(QStringLiteral("2 miners selected\r\n")))
        << restore.output.toStdString();
    EXPECT_TRUE(succeededOn(restore, QStringLiteral("Restore firmware"), 2)) << restore.output.toStdString();
    EXPECT_EQ(restore.output.count(QStringLiteral("Task: Restore firmware completed")), 1);
    EXPECT_EQ(exported(range).at("127.94.4.1")["type"], "kelvo");
}

} // namespace
