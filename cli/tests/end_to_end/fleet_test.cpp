#include "cli_process.h"
#include "emulator_process.h"
#include "loopback_block.h"
#include "util/json/json.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <set>

namespace {

constexpr int exitDeviceFailures = 2;
constexpr int exitActionFailed = 3;

// Simulated devices answer on 198.18.0.0/15 without any network; they unlock and read, but
// run no command, so every command ends with "Action not supported" on each of them.
const QString simulated = QStringLiteral("198.18.0.1-3");
const QString noMinersSelected =
    QStringLiteral("There is no miners with selected model. Try change model or ip range\r\n");

// The options each command needs besides the addresses.
struct CommandCase {
    QStringList arguments;
    QString title;
};

const std::vector<CommandCase> &commandCases()
{
    static const std::vector<CommandCase> cases{
        {{"pause"}, "Stop"},
        {{"reboot"}, "Reboot"},
        {{"remove-firmware"}, "Remove firmware"},
        {{"restart"}, "Restart"},
        {{"restore-cv", "-l", "2"}, "Restore firmware"},
        {{"start"}, "Start"},
        {{"update", "-d", "fw", "-v", "1.2.6", "-f", "s19jPro"}, "Update firmware"},
        {{"install", "-d", "fw", "-v", "1.2.6", "-r", "2222"}, "Install firmware"},
        {{"update-pools", "--p2u", "stratum+tcp://pool:3333", "--p2w", "acc.{ip4}", "--p2p", "x"},
         "Change pools"},
        {{"switch-pool", "-n", "2"}, "Switch pool"},
        {{"reset-autotune"}, "Reset Autotune profiles"},
    };
    return cases;
}

class CliFleet : public testing::Test {
protected:
    // Emulated web servers that are no miners on 127.91.<block>.1-4, and addresses where nothing
    // answers; the range of all twelve. Discovery keeps none of them, so no command selects
    // them. Tests run at the same time as each other: each takes a block of its own.
    QString startFleet(int block)
    {
        const testing_support::LoopbackBlock addresses(91, block);
        const auto first = [&](int device) { return "first=" + addresses.address(device); };
        const QStringList devices{"basic-auth:count=2:" + first(1), "web-server:count=2:" + first(3)};
        QStringList arguments;
        for (const QString &device : devices)
            arguments << QStringLiteral("--device") << device;
        EXPECT_TRUE(emulator.start(arguments)) << emulator.errorOutput().toStdString();
        return addresses.range(1, 12);
    }

    testing_support::EmulatorProcess emulator;
    CliProcess cli;
};

TEST_F(CliFleet, ExportToTheConsoleWritesOnlyTheExportedDevices)
{
    const QString emulated = startFleet(1);
    // A first run creates the settings file and says so on standard error: the export stays
    // readable from standard output.
    const auto first = cli.run({QStringLiteral("export"), simulated});
    EXPECT_TRUE(first.errorOutput.contains(QStringLiteral("Default settings saved\n")));
    EXPECT_EQ(Json::parse(first.output.toStdString()).size(), 3u);

    const auto outcome = cli.run({QStringLiteral("export"), simulated});
    EXPECT_EQ(outcome.exitCode, 0);
    const Json devices = Json::parse(outcome.output.toStdString());
    ASSERT_EQ(devices.size(), 3u);
    std::set<std::string> addresses;
    for (const auto &device : devices) {
        EXPECT_EQ(device["type"], "mock");
        EXPECT_EQ(device["unlocked"], true);
        EXPECT_EQ(device["firmware"]["version"], "1.0.0");
        addresses.insert(device["ip"]["address"].get<std::string>());
    }
    EXPECT_EQ(addresses, (std::set<std::string>{"198.18.0.1", "198.18.0.2", "198.18.0.3"}));
    EXPECT_TRUE(outcome.output.startsWith(QStringLiteral("[\n    {\n        \"type\": \"mock\",")));

    const auto compact =
        cli.run({QStringLiteral("export"), QStringLiteral("-f"), QStringLiteral("json"), simulated});
    EXPECT_EQ(compact.output.count(QLatin1Char('\n')), 1);
    EXPECT_EQ(Json::parse(compact.output.toStdString()).size(), 3u);

    // An empty selection is still reported, even on a quiet console.
    const auto none = cli.run({QStringLiteral("export"), emulated});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.output, noMinersSelected);
}

// A run prints no list: the engine leaves the device list (filters, order, groups) unmade
// while nobody listens to it, however often the records are published.
TEST(CliRun, MakesNoDeviceList)
{
    const CliProcess cli;
    const auto outcome = cli.run({QStringLiteral("export"), QStringLiteral("-y"), QStringLiteral("mock"),
                                  QStringLiteral("198.18.0.1-40")});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.output.toStdString();
    EXPECT_EQ(Json::parse(outcome.output.toStdString()).size(), 40u);
    const QString log = QString::fromUtf8(cli.readFile(QStringLiteral("data/rigdeck/current.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("miner stats update completed")));
    EXPECT_FALSE(log.contains(QStringLiteral("Device list made")));
}

TEST_F(CliFleet, ExportToACsvFile)
{
    // The export may hold pool passwords: it is for its owner alone, also where a file that
    // others could read stood.
    const QString exported = cli.writeFile(QStringLiteral("devices.csv"), "older");
    QFile::setPermissions(exported, QFile::permissions(exported) | QFileDevice::ReadOther);
    const auto outcome =
        cli.run({QStringLiteral("export"), QStringLiteral("-f"), QStringLiteral("csv"), QStringLiteral("-e"),
                 QStringLiteral("devices.csv"), QStringLiteral("198.18.0.1-2")});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_TRUE(outcome.output.contains(QStringLiteral("Parsed farm: 198.18.0.1-2\n")));
    EXPECT_TRUE(outcome.output.contains(
        QStringLiteral("2 total miners found, 2 unlocked\r\ntotalMiners: 2\n\n2 miners selected\r\n")));
    EXPECT_TRUE(outcome.output.contains(QStringLiteral("Device data saved to devices.csv\n")));
    EXPECT_EQ(QFile::permissions(exported) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QStringList lines =
        QString::fromUtf8(cli.readFile(QStringLiteral("devices.csv"))).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("ip,mac,range,hasPics,model,")));
    // In the order the scan found the devices.
    QStringList rows = lines.mid(1);
    rows.sort();
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("198.18.0.1,00:00:C6:12:00:01,0,")));
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("198.18.0.2,00:00:C6:12:00:02,0,")));
    EXPECT_EQ(rows[1].split(QLatin1Char(',')).size(), 52);

    const auto unwritable = cli.run({QStringLiteral("export"), QStringLiteral("-e"),
                                     cli.path("missing/devices.json"), QStringLiteral("198.18.0.1")});
    EXPECT_EQ(unwritable.exitCode, exitActionFailed);
    EXPECT_TRUE(
        unwritable.output.contains(QStringLiteral("Error during task execution:\r\nCannot write file")));
}

TEST_F(CliFleet, DiscoveryErrorsAreCountedButNotListed)
{
    const QString emulated = startFleet(2);
    const auto outcome = cli.run({QStringLiteral("reboot"), emulated});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_TRUE(outcome.output.contains(QStringLiteral("\r\nTask: Discover Miners completed\r\n")));
    EXPECT_TRUE(outcome.output.contains(
        QStringLiteral("Success: 0\r\nErrors: 12\r\n0 total miners found, 0 unlocked\r\n")));
    EXPECT_FALSE(outcome.output.contains(QStringLiteral("\t127.91.")));
    EXPECT_TRUE(outcome.output.contains(QStringLiteral("totalMiners: 0\n\n") + noMinersSelected));
    EXPECT_FALSE(outcome.output.contains(QStringLiteral("Task: Reboot")));
}

// Every command probes the emulated web servers but selects none of them.
TEST_F(CliFleet, CommandsOnEmulatedWebServersSelectNothing)
{
    const QString emulated = startFleet(3);
    for (const auto &[arguments, title] : commandCases()) {
        const auto outcome = cli.run(arguments + QStringList{emulated});
        EXPECT_EQ(outcome.exitCode, 0) << title.toStdString() << outcome.output.toStdString();
        EXPECT_TRUE(outcome.output.endsWith(noMinersSelected + QStringLiteral("\n\n")))
            << outcome.output.toStdString();
    }
}

// Every command reaches the simulated devices, which refuse it: each device is listed with the
// refusal and the run ends with the device-failure exit code.
TEST_F(CliFleet, CommandsOnSimulatedDevicesListEveryRefusal)
{
    const QString emulated = startFleet(4);
    for (const auto &[arguments, title] : commandCases()) {
        const auto outcome = cli.run(arguments + QStringList{simulated, emulated});
        EXPECT_EQ(outcome.exitCode, exitDeviceFailures) << title.toStdString();
        EXPECT_TRUE(outcome.output.contains(
            QStringLiteral("3 total miners found, 3 unlocked\r\ntotalMiners: 3\n\n3 miners selected\r\n")))
            << outcome.output.toStdString();
        EXPECT_TRUE(outcome.output.contains(QStringLiteral("\r\nTask: %1 completed\r\n").arg(title)))
            << title.toStdString();
        EXPECT_TRUE(outcome.output.contains(QStringLiteral("Success: 0\r\nErrors: 3\r\n")))
            << title.toStdString();
        for (const QString address : {"198.18.0.1", "198.18.0.2", "198.18.0.3"})
            EXPECT_TRUE(
                outcome.output.contains(QStringLiteral("\t%1: Action not supported\r\n").arg(address)))
                << title.toStdString();
        EXPECT_TRUE(outcome.output.endsWith(QStringLiteral("\r\n\n\n")));
    }
}

TEST_F(CliFleet, FiltersSelectOnlyDevicesWithKnownMatchingValues)
{
    struct Case {
        QStringList filter;
        bool selected;
    };
    const std::vector<Case> cases{
        {{"-y", "mock"}, true},
        {{"-y", "kelvo"}, false},
        {{"-t", "nand", "--inc-fw-ver", "1.0"}, true},
        {{"-t", "sd"}, false},
        {{"--exc-fw-ver", "1.0.0"}, false},
        {{"--exc-fw-ver", "2.0"}, true},
        // The simulated devices report no platform: a platform filter cannot select them.
        {{"-p", "cv"}, false},
    };
    for (const auto &[filter, selected] : cases) {
        const auto outcome = cli.run(QStringList{QStringLiteral("start")} + filter + QStringList{simulated});
        EXPECT_EQ(outcome.exitCode, selected ? exitDeviceFailures : 0) << filter.join(' ').toStdString();
        EXPECT_EQ(outcome.output.contains(QStringLiteral("3 miners selected\r\n")), selected)
            << filter.join(' ').toStdString();
        EXPECT_EQ(outcome.output.contains(noMinersSelected), !selected) << filter.join(' ').toStdString();
    }
}

TEST_F(CliFleet, AddressesFromAFileOrStandardInput)
{
    cli.writeFile(QStringLiteral("ranges.txt"), "first 198.18.0.1-2\nand 198.18.0.9 too\n");
    const auto fromFile =
        cli.run({QStringLiteral("start"), QStringLiteral("--ips-file"), QStringLiteral("ranges.txt")});
    EXPECT_TRUE(fromFile.output.startsWith(QStringLiteral("Parsed farm: 198.18.0.1-2, 198.18.0.9\n")));
    EXPECT_TRUE(fromFile.output.contains(QStringLiteral("3 miners selected\r\n")));
    const auto fromInput = cli.run({QStringLiteral("start")}, cli.path(QStringLiteral("ranges.txt")));
    EXPECT_TRUE(fromInput.output.startsWith(QStringLiteral("Parsed farm: 198.18.0.1-2, 198.18.0.9\n")));
    EXPECT_EQ(fromInput.exitCode, exitDeviceFailures);
}

TEST_F(CliFleet, CloneNeedsAReadableSource)
{
    startFleet(5);
    const auto invalid =
        cli.run({QStringLiteral("clone"), QStringLiteral("-c"), QStringLiteral("10.0.0.300"), simulated});
    EXPECT_EQ(invalid.exitCode, exitActionFailed);
    EXPECT_TRUE(invalid.output.contains(QStringLiteral("3 miners selected\r\nError during task execution:\r\n"
                                                       "[source] invalid source device address.\n\n")));
    // The source is read as a Kelvo device; nothing answers there.
    const auto unreadable =
        cli.run({QStringLiteral("clone"), QStringLiteral("-c"), QStringLiteral("127.91.5.8"), simulated});
    EXPECT_EQ(unreadable.exitCode, exitActionFailed);
    EXPECT_TRUE(unreadable.output.contains(
        QStringLiteral("Receiving settings from source device\n"
                       "Error during task execution:\r\nAbort: no settings received")));
    EXPECT_FALSE(unreadable.output.contains(QStringLiteral("Task: Clone settings")));
}

TEST_F(CliFleet, NetworkConfigurationReadsItsFileAndFindsNoDevicesWhereNoneAnswers)
{
    startFleet(6);
    cli.writeFile(QStringLiteral("network.csv"),
                  "Current Address,Hostname,DHCP,IP Address,Mask,Gateway,DNS1,DNS2\r\n"
                  "127.91.6.8,rig-8,false,127.91.9.8,255.255.255.0,127.91.9.1,127.91.9.1\r\n"
                  "127.91.6.9,,true\r\n"
                  "127.91.6.10,,perhaps\r\n"
                  "\r\n");
    for (const QStringList &arguments :
         {QStringList{"config-network", "-f", "network.csv"}, QStringList{"config-network", "network.csv"}}) {
        const auto outcome = cli.run(arguments);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_TRUE(outcome.output.contains(QStringLiteral("totalMiners: 0\n\n")));
        EXPECT_TRUE(outcome.output.contains(
            QStringLiteral("DHCP flag \"perhaps\" is neither true nor false for line 4\n")))
            << outcome.output.toStdString();
        EXPECT_TRUE(outcome.output.contains(QStringLiteral("Task: Discover Miners completed\r\n")));
        EXPECT_TRUE(outcome.output.contains(
            QStringLiteral("No acceptable miners discovered. Please check connection\n")));
        EXPECT_FALSE(outcome.output.contains(noMinersSelected));
    }
    cli.writeFile(QStringLiteral("header.csv"), "Current Address,Hostname,DHCP\n");
    const auto header = cli.run({QStringLiteral("config-network")}, cli.path(QStringLiteral("header.csv")));
    EXPECT_EQ(header.exitCode, 0);
    EXPECT_TRUE(
        header.output.contains(QStringLiteral("No acceptable miners discovered. Please check connection\n")));
}

} // namespace

namespace {

TEST(CliTerminal, TheBarFillsTheTerminalWidthInColour)
{
    const CliProcess cli;
    const auto outcome = cli.runOnTerminal({QStringLiteral("start"), QStringLiteral("198.18.0.1-2")}, 70);
    EXPECT_EQ(outcome.exitCode, exitDeviceFailures);
    EXPECT_TRUE(outcome.output.contains(QStringLiteral("\rCurrent task: \033[32mStart\033[0m [")));
    EXPECT_TRUE(outcome.output.contains(QStringLiteral("Task: \033[32mStart\033[0m completed")));
    EXPECT_TRUE(outcome.output.contains(QStringLiteral("\033[31m\t198.18.0.1: Action not supported\033[0m")));
    static const QRegularExpression colour(QStringLiteral("\033\\[[0-9]+m"));
    const QString plain = QString(outcome.output).remove(colour);
    // Each drawing of the line is one column short of the width; each result block first
    // blanks that line.
    int drawn = 0;
    for (const QString &line : plain.split(QLatin1Char('\r'))) {
        if (!line.startsWith(QStringLiteral("Current task: ")))
            continue;
        ++drawn;
        EXPECT_EQ(line.size(), 69) << line.toStdString();
    }
    EXPECT_GT(drawn, 4);
    EXPECT_EQ(plain.count(QStringLiteral("\r") + QString(69, QLatin1Char(' ')) + QStringLiteral("\r")), 2);
}

} // namespace
