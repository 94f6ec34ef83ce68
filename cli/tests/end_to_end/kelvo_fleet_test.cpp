#include "cli_process.h"
#include "emulator_process.h"
#include "loopback_block.h"
#include "util/json/json.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Two emulated Kelvo devices (password "flint", the default unlock of the family) on
// 127.92.<block>.1-2; each test takes a block of its own.
class CliKelvoFleet : public testing::Test {
protected:
    QString startFleet(int block)
    {
        const testing_support::LoopbackBlock addresses(92, block);
        EXPECT_TRUE(
            emulator.start({QStringLiteral("--device"), "kelvo:count=2:first=" + addresses.address(1)}))
            << emulator.errorOutput().toStdString();
        return addresses.range(1, 2);
    }

    static void expectAllSucceeded(const CliProcess::Outcome &outcome, const QString &title)
    {
        EXPECT_EQ(outcome.exitCode, 0) << outcome.output.toStdString();
        EXPECT_TRUE(outcome.output.contains(QStringLiteral("2 total miners found, 2 unlocked\r\n")))
            << outcome.output.toStdString();
        EXPECT_TRUE(outcome.output.contains(QStringLiteral("\r\nTask: %1 completed\r\n").arg(title)))
            << outcome.output.toStdString();
    }

    testing_support::EmulatorProcess emulator;
    CliProcess cli;
};

TEST_F(CliKelvoFleet, ExportReadsEveryDeviceWithoutItsSecrets)
{
    const QString fleet = startFleet(1);
    cli.run({QStringLiteral("export"), QStringLiteral("198.18.0.1")}); // creates the settings file
    const auto outcome = cli.run({QStringLiteral("export"), fleet});
    EXPECT_EQ(outcome.exitCode, 0);
    const Json devices = Json::parse(outcome.output.toStdString());
    ASSERT_EQ(devices.size(), 2u);
    for (const auto &device : devices) {
        EXPECT_EQ(device["type"], "kelvo");
        EXPECT_EQ(device["unlocked"], true);
        EXPECT_EQ(device["modelCode"], "s21");
        EXPECT_EQ(device["settings"]["network"]["netmask"], "255.255.255.0");
    }
    // Neither the login password nor a session token reaches the console.
    EXPECT_FALSE(outcome.output.contains(QStringLiteral("Bearer")));
    EXPECT_FALSE(outcome.output.contains(QStringLiteral("flint")));
}

TEST_F(CliKelvoFleet, PoolsAutotuneAndCloneRunOnEveryDevice)
{
    const QString fleet = startFleet(2);
    expectAllSucceeded(
        cli.run({QStringLiteral("update-pools"), QStringLiteral("--p1u"),
                 QStringLiteral("stratum+tcp://pool.example:3333"), QStringLiteral("--p1w"),
                 QStringLiteral("acc.{ip4}"), QStringLiteral("--p1p"), QStringLiteral("x"), fleet}),
        QStringLiteral("Change pools"));
    expectAllSucceeded(cli.run({QStringLiteral("reset-autotune"), fleet}),
                       QStringLiteral("Reset Autotune profiles"));

    // The second device takes the first one's settings; the first already has them.
    const auto clone = cli.run({QStringLiteral("clone"), QStringLiteral("-c"), QStringLiteral("127.92.2.1"),
                                QStringLiteral("-e"), QStringLiteral("gcp"), fleet});
    EXPECT_TRUE(clone.output.contains(QStringLiteral("\r\nTask: Clone settings completed\r\n")))
        << clone.output.toStdString();
    EXPECT_FALSE(clone.output.contains(QStringLiteral("127.92.2.2:"))) << clone.output.toStdString();
}

// What update-pools and switch-pool sent, read back from the device afterwards: only the slots
// given change, and the engine's pool index is the option's number minus 1.
TEST_F(CliKelvoFleet, PoolChangesReachOnlyTheSlotsGivenAndSwitchesTheNumberedPool)
{
    QByteArray pools;
    for (const char *slot : {"a", "b", "c"})
        pools += QStringLiteral(R"({"url": "stratum+tcp://%1.example:3333", "user": "acc.%1", "pass": "x"},)")
                     .arg(QLatin1String(slot))
                     .toUtf8();
    pools.chop(1);
    ASSERT_TRUE(emulator.startFleet(R"({"devices": [{"family": "kelvo", "first": "127.92.4.1", "pools": [)" +
                                    pools + "]}]}"))
        << emulator.errorOutput().toStdString();
    const QString device = QStringLiteral("127.92.4.1");
    cli.run({QStringLiteral("export"), QStringLiteral("198.18.0.1")}); // creates the settings file
    const auto poolUrls = [&] {
        const auto outcome =
            cli.run({QStringLiteral("export"), QStringLiteral("-f"), QStringLiteral("json"), device});
        QStringList urls;
        EXPECT_EQ(outcome.exitCode, 0) << outcome.output.toStdString();
        const Json devices = Json::parse(outcome.output.toStdString());
        for (const auto &pool : devices.at(0)["pools"])
            urls << QString::fromStdString(pool["url"].get<std::string>());
        return urls;
    };

    const auto changed =
        cli.run({QStringLiteral("update-pools"), QStringLiteral("--p2u"),
                 QStringLiteral("stratum+tcp://new.example:3333"), QStringLiteral("--p2w"),
                 QStringLiteral("acc.{ip4}"), QStringLiteral("--p2p"), QStringLiteral("x"), device});
    EXPECT_EQ(changed.exitCode, 0) << changed.output.toStdString();
    EXPECT_EQ(poolUrls(), (QStringList{"stratum+tcp://a.example:3333", "stratum+tcp://new.example:3333",
                                       "stratum+tcp://c.example:3333"}));

    const auto switched =
        cli.run({QStringLiteral("switch-pool"), QStringLiteral("-n"), QStringLiteral("3"), device});
    EXPECT_EQ(switched.exitCode, 0) << switched.output.toStdString();
    EXPECT_EQ(poolUrls().value(0), "stratum+tcp://c.example:3333"); // the device's active pool comes first
}

TEST_F(CliKelvoFleet, UpdateUploadsTheArchiveThatFitsEachDevice)
{
    const QString fleet = startFleet(3);
    QDir(cli.path(QString())).mkpath(QStringLiteral("fw"));
    cli.writeFile(QStringLiteral("fw/kelvo-s21-xil-nand-v1.5.0-update.tar.gz"),
                  QByteArray("\x1f\x8b archive", 10));
    expectAllSucceeded(
        cli.run({QStringLiteral("update"), QStringLiteral("-d"), cli.path(QStringLiteral("fw")),
                 QStringLiteral("-v"), QStringLiteral("1.5.0"), fleet}),
        QStringLiteral("Update firmware"));
    const auto missing =
        cli.run({QStringLiteral("update"), QStringLiteral("-d"), cli.path(QStringLiteral("fw")),
                 QStringLiteral("-v"), QStringLiteral("9.9.9"), fleet});
    EXPECT_EQ(missing.exitCode, 2);
}

// Devices whose command replies are successes that carry no result: a login page, an empty 200,
// a JSON bomb or a body without end, each in place of one command's reply only (the login and
// the reads answer as usual). A command succeeds on the devices that answered it and fails, with
// why, on each one that did not; nothing that is no answer counts as the device's.
TEST(CliKelvoSpoiltReplies, ACommandFailsOnEachDeviceThatAnsweredItWithNoResult)
{
    const struct {
        const char *mode;
        const char *reason; // of the error line; empty: any
    } modes[] = {
        {"login-page", "The device answered with a web page (such as a login page), not with the result"},
        {"empty-ok", "The device answered with an empty reply, not with the result"},
        {"deep-json", ""},
        {"endless-body", ""},
    };
    const struct {
        const char *request;
        QStringList arguments;
        const char *title;
    } commands[] = {
        {"POST /api/v1/system/reboot", {"reboot"}, "Reboot"},
        {"POST /api/v1/mining/restart", {"restart"}, "Restart"},
        {"POST /api/v1/autotune/reset-all", {"reset-autotune"}, "Reset Autotune profiles"},
        {"POST /api/v1/firmware/update", {"update", "-v", "1.5.0", "-d"}, "Update firmware"},
    };
    // Device 127.158.<command>.<mode> spoils its reply to that command only.
    Json devices = Json::array();
    for (int command = 0; command < int(std::size(commands)); ++command)
        for (int mode = 0; mode < int(std::size(modes)); ++mode)
            devices.push_back(
                {{"family", "kelvo"},
                 {"first", testing_support::LoopbackBlock(158, command + 1).address(mode + 1).toStdString()},
                 {"misbehaviour", modes[mode].mode},
                 {"only", commands[command].request}});
    testing_support::EmulatorProcess emulator;
    ASSERT_TRUE(emulator.startFleet(QByteArray::fromStdString(Json{{"devices", devices}}.dump())))
        << emulator.errorOutput().toStdString();
    CliProcess cli;
    QDir(cli.path(QString())).mkpath(QStringLiteral("fw"));
    cli.writeFile(QStringLiteral("fw/kelvo-s21-xil-nand-v1.5.0-update.tar.gz"),
                  QByteArray("\x1f\x8b archive", 10));
    const QString fleet = QStringLiteral("127.158.1.1-4 127.158.2.1-4 127.158.3.1-4 127.158.4.1-4");

    for (int command = 0; command < int(std::size(commands)); ++command) {
        SCOPED_TRACE(commands[command].request);
        QStringList arguments = commands[command].arguments;
        if (arguments.front() == QLatin1String("update"))
            arguments << cli.path(QStringLiteral("fw"));
        const auto outcome = cli.run(arguments << fleet);
        const QString output = outcome.output;
        EXPECT_EQ(outcome.exitCode, 2) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("16 total miners found, 16 unlocked\r\n")))
            << output.toStdString();
        EXPECT_TRUE(
            output.contains(QStringLiteral("\r\nTask: %1 completed\r\n").arg(commands[command].title)))
            << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("Success: 12\r\nErrors: 4\r\n"))) << output.toStdString();
        QSet<QString> failed;
        static const QRegularExpression errorLine(
            QStringLiteral("\t(127\\.158\\.\\d+\\.\\d+): ([^\r]*)\r\n"));
        for (auto lines = errorLine.globalMatch(output); lines.hasNext();) {
            const auto line = lines.next();
            failed.insert(line.captured(1));
            const int mode = line.captured(1).section(QLatin1Char('.'), 3).toInt() - 1;
            if (mode >= 0 && mode < int(std::size(modes)) && *modes[mode].reason)
                EXPECT_EQ(line.captured(2), QLatin1String(modes[mode].reason));
        }
        QSet<QString> spoilt;
        for (int mode = 1; mode <= int(std::size(modes)); ++mode)
            spoilt.insert(testing_support::LoopbackBlock(158, command + 1).address(mode));
        EXPECT_EQ(failed, spoilt);
    }
}

} // namespace
