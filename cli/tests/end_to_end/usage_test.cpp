/*
 * Checks the command line's help texts, its refusals of bad arguments and the order in which it
 * checks them, by running the real program and comparing its output and exit code. Help ends with
 * 0, a usage or argument error with 1. Several tests also look for the default settings file
 * afterwards: a run that got as far as loading settings would have created it, so its absence
 * proves that the arguments were refused first. The last test starts the program directly with
 * QProcess, because there a window must stay open until it is told to stop.
 */
#include "cli_process.h"
#include "test_event_loop.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr auto exitUsage = 1;

// The option names of a usage text, in the order shown.
QStringList optionNames(const QString &usage)
{
    static const QRegularExpression name(QStringLiteral("--([a-z0-9-]+)"),
                                         QRegularExpression::MultilineOption);
    QStringList names;
    // An option line starts with two spaces and a dash, which leaves out notes and command lines.
    // Just the first long name counts, so "  -d,--fw-dir TEXT (mandatory)" gives "fw-dir" even if
    // its description mentions another option. An option without a long name would add an empty
    // entry, which shows up in the comparison.
    for (const auto &line : usage.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("  -")))
            names << name.match(line).captured(1);
    return names;
}

TEST(CliUsage, WithoutCommandTheRunnerUsageListsTheCommands)
{
    const CliProcess cli;
    const auto outcome = cli.run({});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_TRUE(outcome.output.startsWith(QStringLiteral("\rA tool for managing your miner\n")));
    qsizetype at = 0;
    // The list is in display order, and each search starts where the previous command was found,
    // so a command shown too early counts as missing.
    for (const char *command :
         {"help", "export", "pause", "reboot", "remove-firmware", "restart", "restore-cv", "start", "update",
          "install", "update-pools", "switch-pool", "config-network", "reset-autotune", "clone"}) {
        // The line break, the indent and the trailing space make this match a whole name: "update"
        // can't be found in "update-pools", nor "start" in "restart".
        const qsizetype found =
            outcome.output.indexOf(QStringLiteral("\n  %1 ").arg(QLatin1String(command)), at);
        EXPECT_GT(found, at) << command;
        // A missing command gives -1; keeping the larger position lets the remaining commands
        // still be checked from the last good place.
        at = std::max(at, found);
    }
}

TEST(CliUsage, CommandUsageShowsOptionsInOrderThenTheNotes)
{
    const CliProcess cli;
    const auto help = cli.run({QStringLiteral("help"), QStringLiteral("update")});
    EXPECT_EQ(help.exitCode, 0);
    // Both ways of asking for help must print the same text, so the checks below hold for either.
    EXPECT_EQ(cli.run({QStringLiteral("update"), QStringLiteral("--help")}).output, help.output);
    EXPECT_TRUE(help.output.startsWith(
        QStringLiteral("Update miner firmware with local files\n\nUsage: rigdeck cli update [arguments]\n")));
    // The whole list is compared, so an option that is added, dropped or moved fails here and has
    // to be entered at its place.
    EXPECT_EQ(optionNames(help.output),
              QStringList({"help", "fw-dir", "stock-fw", "fw-version", "fw-name", "limit", "force-model",
                           "platform", "install-type", "model", "fw-type", "inc-fw-ver", "exc-fw-ver",
                           "settings", "ips-file", "ips"}));
    // These lines show how an option's nature is displayed: "(mandatory)" for a required one, "=3"
    // for a default, and braces around the accepted values.
    EXPECT_TRUE(help.output.contains(QStringLiteral("-d,--fw-dir TEXT (mandatory)")));
    EXPECT_TRUE(help.output.contains(QStringLiteral("-l,--limit TEXT=3")));
    EXPECT_TRUE(help.output.contains(QStringLiteral("-s,--settings TEXT=rigdeck_settings.json")));
    EXPECT_TRUE(help.output.contains(QStringLiteral("{xil,aml,bb,cv}")));
    EXPECT_TRUE(help.output.contains(
        QStringLiteral("{unknown,kelvo,bitmain,canaan,micro-bt,luxor,braiins,auradine,mock}")));
    const qsizetype firstNote =
        help.output.indexOf(QStringLiteral("\nIp range at the end of command could look like:\n"));
    const qsizetype secondNote = help.output.indexOf(
        QStringLiteral("\nThere is another option to pass ip addresses. Pipe is supported:\n"));
    // The space after "--ips" keeps the search from stopping at "--ips-file", which comes earlier.
    // The notes must follow this last option, and a note that is absent gives -1 and fails.
    EXPECT_GT(firstNote, help.output.indexOf(QStringLiteral("--ips ")));
    EXPECT_GT(secondNote, firstNote);
}

TEST(CliUsage, PoolNotesSurroundThePoolOptionsAndTheNetworkCommandHasNoAddressOptions)
{
    const CliProcess cli;
    const QString pools = cli.run({QStringLiteral("help"), QStringLiteral("update-pools")}).output;
    // The first eleven names are help, three options for each of three pools, and platform as the
    // first of the options that follow the pool group.
    EXPECT_EQ(optionNames(pools).mid(0, 11), QStringList({"help", "p1u", "p1w", "p1p", "p2u", "p2w", "p2p",
                                                          "p3u", "p3w", "p3p", "platform"}));
    const qsizetype before = pools.indexOf(QStringLiteral("Pool options:\nYou can use patterns"));
    // The closing note belongs between the last pool option and "--platform", so it is compared
    // with both.
    const qsizetype after =
        pools.indexOf(QStringLiteral("Please make sure you're specify all params for a pool."));
    EXPECT_LT(before, pools.indexOf(QStringLiteral("--p1u")));
    EXPECT_GT(after, pools.indexOf(QStringLiteral("--p3p")));
    EXPECT_LT(after, pools.indexOf(QStringLiteral("--platform")));

    const QString network = cli.run({QStringLiteral("config-network"), QStringLiteral("-h")}).output;
    // This command takes its input from a file, so neither "ips" nor "ips-file" may be listed, and
    // the note on address ranges must be gone too.
    EXPECT_EQ(optionNames(network), QStringList({"help", "file", "settings"}));
    EXPECT_TRUE(
        network.startsWith(QStringLiteral("Miner network configuration\n\nUpdate miners configuration")));
    EXPECT_FALSE(network.contains(QStringLiteral("Ip range at the end")));
}

TEST(CliUsage, UsageErrorsEndWithTheUsageAndExitCodeOne)
{
    const CliProcess cli;
    // The error is the text right after the fixed prefix; the usage is a piece of the help that
    // must come with it and tells whose help was printed.
    struct Case {
        QStringList arguments;
        QString error;
        QString usage;
    };
    // When the command itself is unknown, the general usage is shown, also for "help bogus"; once
    // a command is recognised, its own usage is. The "s19-88" case shows that names are matched
    // exactly: the accepted spelling has an underscore. Its expected text stops after the first
    // accepted name, as the list goes on.
    const std::vector<Case> cases{
        {{"bogus"}, "The following argument was not expected: bogus", "A tool for managing your miner"},
        {{"reboot", "--bogus", "10.0.0.1"},
         "The following argument was not expected: --bogus",
         "Reboots devices in range"},
        {{"reboot", "-p", "zz", "10.0.0.1"},
         "--platform: zz not in {xil,aml,bb,cv}",
         "Reboots devices in range"},
        {{"export", "-f", "xml", "10.0.0.1"},
         "--format: xml not in {pretty-json,json,csv}",
         "Exporting discovered"},
        {{"update", "-f", "s19-88", "10.0.0.1"},
         "--force-model: s19-88 not in {s19_88,",
         "Update miner firmware"},
        {{"help", "bogus"}, "Could not find a command named \"bogus\".", "A tool for managing your miner"},
    };
    for (const auto &[arguments, error, usage] : cases) {
        const auto outcome = cli.run(arguments);
        EXPECT_EQ(outcome.exitCode, exitUsage) << arguments.join(' ').toStdString();
        EXPECT_TRUE(outcome.output.startsWith(QStringLiteral("Error during command execution: ") + error))
            << outcome.output.toStdString();
        EXPECT_TRUE(outcome.output.contains(usage)) << outcome.output.toStdString();
    }
}

TEST(CliUsage, MissingOptionsAreListedBeforeAnythingIsRead)
{
    const CliProcess cli;
    // Without any address the one missing option is named, and the command's usage follows.
    const auto pause = cli.run({QStringLiteral("pause")});
    EXPECT_EQ(pause.exitCode, exitUsage);
    EXPECT_TRUE(
        pause.output.startsWith(QStringLiteral("\r\nCould not find required options:\r\nips.\r\nPlease check "
                                               "command usage:\r\nPause mining on the devices in range\n")));
    // Two missing options are joined by a comma on one line; the version was given, so it is not
    // named.
    const auto update = cli.run({QStringLiteral("update"), QStringLiteral("-v"), QStringLiteral("1.0")});
    EXPECT_TRUE(
        update.output.startsWith(QStringLiteral("\r\nCould not find required options:\r\nfw-dir, ips.\r\n")));
    // The bare address already counts as "ips", which leaves just the source to ask for.
    const auto clone = cli.run({QStringLiteral("clone"), QStringLiteral("10.0.0.1")});
    EXPECT_TRUE(
        clone.output.startsWith(QStringLiteral("\r\nCould not find required options:\r\nsource.\r\n")));
    EXPECT_FALSE(QFile::exists(cli.path(QStringLiteral("rigdeck_settings.json"))));
}

TEST(CliUsage, OptionChecksFailBeforeTheSettingsAreRead)
{
    const CliProcess cli;
    cli.writeFile(QStringLiteral("no_ranges.txt"), "nothing here\n");
    cli.writeFile(QStringLiteral("unreadable.txt"), "198.18.0.1-5\n127.143.1.0/24\n10.0.0.9-1\n");
    // The error is what follows the fixed prefix and may be just the beginning of the full
    // message.
    struct Case {
        QStringList arguments;
        QString error;
    };
    const std::vector<Case> cases{
        {{"reboot", "--ips-file", "no_ranges.txt"}, "[ips] argument error: 0 ips in range"},
        // A word that is no range is refused by name, never scanned as another range.
        {{"reboot", "not-an-address"},
         "[ips] argument error: \"not-an-address\" is no address range: Not a range this program reads"},
        {{"export", "127.143.1.0/24"},
         "[ips] argument error: \"127.143.1.0/24\" is no address range: Not a range this program "
         "reads: write 10.0.0.1-254 or 10.0.0.1-10.0.3.254 (a network mask such as /24 is not read)"},
        {{"reboot", "-i", "1.2.3.4/33"}, "[ips] argument error: \"1.2.3.4/33\" is no address range"},
        {{"reboot", "127.0.0.1abc", "a127.0.0.1"},
         "[ips] argument error: \"127.0.0.1abc\" is no address range: Not a range this program reads: "
         "write 10.0.0.1-254 or 10.0.0.1-10.0.3.254 (a network mask such as /24 is not read); \"a127.0.0.1\" "
         "is no address range"},
        {{"reboot", "127.0.0.1e3", "127.0.0.1..127.0.0.5", "127.0.0.1\u2013127.0.0.5", "127.0.0.1-"},
         "[ips] argument error: \"127.0.0.1e3\" is no address range: Not a range this program reads: write "
         "10.0.0.1-254 or 10.0.0.1-10.0.3.254 (a network mask such as /24 is not read); "
         "\"127.0.0.1..127.0.0.5\" "
         "is no address range: Not a range this program reads: write 10.0.0.1-254 or 10.0.0.1-10.0.3.254 (a "
         "network mask such as /24 is not read); \"127.0.0.1\u2013127.0.0.5\" is no address range: Not a "
         "range "
         "this program reads: write 10.0.0.1-254 or 10.0.0.1-10.0.3.254 (a network mask such as /24 is not "
         "read); \"127.0.0.1-\" is no address range"},
        {{"reboot", "127.0.0.1:0", "[::ffff:127.0.0.1]:80"},
         "[ips] argument error: \"127.0.0.1:0\" is no address range: The port must be from 1 to 65535; "
         "\"[::ffff:127.0.0.1]:80\" "
         "is no address range"},
        {{"reboot", "127.0.0.1", "-", "127.0.0.5", "127.0.1.1", "to", "5"},
         "[ips] argument error: \"127.0.0.1 - 127.0.0.5\" is no address range: A range is one word, its ends "
         "joined by \"-\": write 10.0.0.1-10.0.0.5, not 10.0.0.1 - 10.0.0.5; \"127.0.1.1 to 5\" is no "
         "address "
         "range"},
        {{"reboot", "-i", "127.0.0.1 - 127.0.0.5"},
         "[ips] argument error: \"127.0.0.1 - 127.0.0.5\" is no address range"},
        {{"reboot", "--ips-file", "unreadable.txt"},
         "[ips] argument error: \"127.143.1.0/24\" (line 2) is no address range: Not a range this program "
         "reads: write 10.0.0.1-254 or 10.0.0.1-10.0.3.254 (a network mask such as /24 is not read); "
         "\"10.0.0.9-1\" (line 3) is no address range: The range ends before it starts\r\n"},
        {{"reboot", "--ips-file", "missing.txt"}, "Cannot open file \"missing.txt\""},
        {{"reboot", "--ips-file", "."}, "Cannot open file \".\": it is a directory"},
        {{"reboot", "--ips-file", "/dev/zero"}, "Cannot open file \"/dev/zero\": it is a device, not a file"},
        {{"reboot", "0.0.0.0-255.255.255.255"},
         "[ips] argument error: The ranges hold 4294967296 addresses; at most 16777216 can be scanned at "
         "once"},
        {{"reboot", "10.0.0.0-10.255.255.255", "11.0.0.0-11.0.0.0"},
         "[ips] argument error: The ranges hold 16777217 addresses; at most 16777216 can be scanned at once"},
        {{"switch-pool", "-n", "x", "127.91.0.1"}, "pool-id: is not valid integer value"},
        {{"switch-pool", "-n", "0", "127.91.0.1"}, "pool-id: must be 1 or greater"},
        {{"restore-cv", "-l", "abc", "127.91.0.1"}, "limit: is not valid integer value"},
        {{"update", "-d", "fw", "-v", "1", "-l", "0", "127.91.0.1"}, "limit: must be 1 or greater"},
        {{"install", "-d", "fw", "-v", "1", "-r", "70000", "127.91.0.1"}, "port: must be from 1 to 65535"},
        {{"update-pools", "--p1u", "stratum+tcp://pool:3333", "127.91.0.1"},
         "Pool 1 has present one of the fields but worker, password is missing"},
        {{"update-pools", "--p1w", "w", "--p3u", "u", "--p3p", "p", "127.91.0.1"},
         "Pool 1 has present one of the fields but url, password is missing\n"
         "Pool 3 has present one of the fields but worker is missing"},
        {{"config-network"}, "[file] network configuration was not provided"},
        {{"config-network", "missing.csv"},
         "[file] could not be found. Please check \"file\" argument and file existence"},
    };
    for (const auto &[arguments, error] : cases) {
        const auto outcome = cli.run(arguments);
        EXPECT_EQ(outcome.exitCode, exitUsage) << arguments.join(' ').toStdString();
        // The error is searched for anywhere in the output, because a line with the parsed farm
        // can come before it.
        EXPECT_TRUE(outcome.output.contains(
            QStringLiteral("Error parsing command arguments:\r\nargument parsing error: ") + error))
            << outcome.output.toStdString();
    }
    // Checked once after the loop: a single case that got as far as the settings would have left
    // this file behind.
    EXPECT_FALSE(QFile::exists(cli.path(QStringLiteral("rigdeck_settings.json"))));
}

TEST(CliUsage, AFileOnStandardInputIsTheAddressSourceBeforeTheOptions)
{
    const CliProcess cli;
    // The file has no address while -i gives a valid one, so the two sources lead to different
    // results and the output shows which was used.
    const QString input = cli.writeFile(QStringLiteral("input.txt"), "no addresses at all\n");
    const auto outcome =
        cli.run({QStringLiteral("reboot"), QStringLiteral("-i"), QStringLiteral("127.91.0.1")}, input);
    EXPECT_EQ(outcome.exitCode, exitUsage);
    // The farm is empty: the address from -i neither replaces nor joins what standard input gave,
    // and the run ends as for an empty range.
    EXPECT_TRUE(outcome.output.startsWith(QStringLiteral("Parsed farm: \n")));
    EXPECT_TRUE(outcome.output.contains(QStringLiteral("[ips] argument error: 0 ips in range")));
}

TEST(CliEntry, TheSeasonalArgumentKeepsTheWindow)
{
    // The window draws its first frame (off screen here) and runs until it is told to stop.
    QTemporaryDir home;
    // The trace file doesn't exist yet; its appearance is the sign that the window has started.
    const QString trace = home.filePath(QStringLiteral("trace.txt"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("RIGDECK_STARTUP_TRACE"), trace);
    // Home and the configuration, data and cache folders all point to the temporary folder, so the
    // run neither reads nor changes the settings of whoever runs the tests.
    for (const char *folder : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.insert(QLatin1String(folder), home.path());
    // Declared after the temporary folder and so destroyed before it: if an assertion leaves the
    // test early, the process is killed before its folder is removed.
    QProcess window;
    window.setProcessEnvironment(environment);
    window.start(QStringLiteral(RIGDECK_BINARY_PATH), {QStringLiteral("cli"), QStringLiteral("sw")});
    // Stopping the program before the trace exists could end it while it is still starting, and
    // the exit code would then say nothing about the window.
    ASSERT_TRUE(testing_support::waitUntil([&] { return QFile::exists(trace); }, std::chrono::seconds(30)));
    window.terminate();
    ASSERT_TRUE(window.waitForFinished(30000));
    // Being told to stop must lead to an orderly end with 0, within the 30 seconds allowed above.
    EXPECT_EQ(window.exitCode(), 0);
    // Although the first argument is "cli", the command runner must not have answered; without a
    // known command it would have printed this usage line.
    EXPECT_FALSE(window.readAllStandardOutput().contains("A tool for managing your miner"));
}

} // namespace
