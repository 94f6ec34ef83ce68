/*
 * Runs the real command line in a working folder and checks how it treats the settings file:
 * created with defaults when absent, reported and kept when its content is unusable, refused when
 * the path holds something other than a file. Each test keeps one CliProcess, so files left by one
 * run or placed by the test are there for the next run. The runs use "reboot" on an address where
 * nothing answers, so the outcome turns on the settings and no device is touched.
 */
#include "cli_process.h"
#include "models/settings/app_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An address of our own where nothing answers.
const QString silentAddress = QStringLiteral("127.91.0.1");

TEST(CliSettingsFile, AMissingFileGetsTheDefaultsWhereItWasNamed)
{
    const CliProcess cli;
    const auto outcome = cli.run({QStringLiteral("reboot"), silentAddress});
    // Finding no device is not a failure, so the run still ends with 0.
    EXPECT_EQ(outcome.exitCode, 0);
    // Messages about the settings go to standard error: standard output carries the command's.
    EXPECT_EQ(outcome.errorOutput,
              QStringLiteral("No settings found. Loading default settings\nDefault settings saved\n"));
    EXPECT_FALSE(outcome.output.contains(QStringLiteral("settings")));
    EXPECT_TRUE(outcome.output.contains(
        QStringLiteral("There is no miners with selected model. Try change model or ip range\r\n")));
    // The file is checked both as data and as text: it must parse back to the default isolates,
    // and it must be indented by four spaces with "timeouts" as its first key.
    const QByteArray written = cli.readFile(QStringLiteral("rigdeck_settings.json"));
    const Json json = Json::parse(written.toStdString());
    EXPECT_EQ(AppSettings::fromJson(json).isolates, AppSettings::defaults().isolates);
    EXPECT_TRUE(written.startsWith("{\n    \"timeouts\": {\n        \""));
    // The owner must hold both the read and the write bit, while either read bit for group or
    // others is enough to fail.
    const auto permissions = QFileInfo(cli.path(QStringLiteral("rigdeck_settings.json"))).permissions();
    EXPECT_TRUE(permissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther));

    // With -s the defaults go to the named file, byte for byte the same as those under the default
    // name.
    const auto named = cli.run(
        {QStringLiteral("reboot"), QStringLiteral("-s"), QStringLiteral("other.json"), silentAddress});
    EXPECT_EQ(named.exitCode, 0);
    EXPECT_TRUE(named.errorOutput.contains(QStringLiteral("Default settings saved\n")));
    EXPECT_EQ(cli.readFile(QStringLiteral("other.json")), written);

    // The file from the first run is found now, so standard error stays empty; a program that
    // saved defaults on each start would fail here.
    const auto again = cli.run({QStringLiteral("reboot"), silentAddress});
    EXPECT_EQ(again.errorOutput, QString());
}

TEST(CliSettingsFile, AFileThatCannotBeUsedIsReportedAndLeftAsItIs)
{
    const CliProcess cli;
    // Each content breaks at a different depth: JSON cut off, valid JSON that is an array, a
    // section that is text instead of an object, and a timeout of 0 in an otherwise well-formed
    // section.
    for (const QByteArray &content :
         {QByteArray("{\"timeouts\": "), QByteArray("[1, 2]"), QByteArray("{\"timeouts\": \"fast\"}"),
          QByteArray("{\"isolates\": {\"isolateTaskTimeout\": 0}}")}) {
        cli.writeFile(QStringLiteral("rigdeck_settings.json"), content);
        const auto outcome = cli.run({QStringLiteral("reboot"), silentAddress});
        EXPECT_EQ(outcome.exitCode, 1) << content.toStdString();
        // The address line comes first, so the addresses are parsed before the settings are read.
        // The match stops at the colon because the reason differs per content.
        EXPECT_TRUE(outcome.output.startsWith(
            QStringLiteral("Parsed farm: 127.91.0.1\n"
                           "Settings file \"rigdeck_settings.json\" could not be read: ")))
            << outcome.output.toStdString();
        EXPECT_FALSE(outcome.output.contains(QStringLiteral("No settings found")));
        EXPECT_EQ(cli.readFile(QStringLiteral("rigdeck_settings.json")), content);
    }
}

// Whatever stands at the settings path is read only when it is a file or a pipe that has a
// writer; anything else is reported, left exactly as it was, and the run ends with 1 at once.
TEST(CliSettingsFile, WhatIsNoFileIsReportedUnreadableAndLeftUntouched)
{
    const CliProcess cli;
    // Returns the path in the encoding the POSIX calls take. The temporary lives until the end of
    // the full expression, long enough for constData() to be used inside a call.
    const auto native = [&](const char *name) {
        return QFile::encodeName(cli.path(QString::fromLatin1(name)));
    };
    // A plain blocking open of a pipe without a writer would wait forever, so a hang is the
    // failure this case catches.
    ASSERT_EQ(::mkfifo(native("fifo.json").constData(), 0600), 0);
    // symlink() doesn't need its target to exist, which is how the two links can be made to point
    // at each other.
    ASSERT_EQ(::symlink(native("loop-b.json").constData(), native("loop-a.json").constData()), 0);
    ASSERT_EQ(::symlink(native("loop-a.json").constData(), native("loop-b.json").constData()), 0);
    ASSERT_EQ(::symlink(native("gone.json").constData(), native("dangling.json").constData()), 0);
    // Reading /dev/zero never reaches an end, so it has to be recognised before it is read.
    ASSERT_EQ(::symlink("/dev/zero", native("device.json").constData()), 0);
    ASSERT_TRUE(QDir(cli.path({})).mkdir(QStringLiteral("folder.json")));
    const std::pair<const char *, const char *> cases[] = {
        {"fifo.json", "no program writes to the pipe"},
        {"loop-a.json", "it is a link that loops"},
        {"dangling.json", "it is a link that points nowhere"},
        {"device.json", "it is a device, not a file"},
        {"folder.json", "it is a directory"},
    };
    for (const auto &[name, reason] : cases) {
        const auto outcome = cli.run(
            {QStringLiteral("reboot"), QStringLiteral("-s"), QString::fromLatin1(name), silentAddress},
            std::nullopt, std::chrono::seconds(30));
        EXPECT_EQ(outcome.exitCode, 1) << name;
        EXPECT_TRUE(outcome.output.contains(QStringLiteral("Settings file \"%1\" could not be read: %2")
                                                .arg(QString::fromLatin1(name), QString::fromLatin1(reason))))
            << outcome.output.toStdString();
    }
    // Saving defaults through the dangling link would create its target, and replacing a link by a
    // new file would make it a regular file; these checks rule out both.
    EXPECT_FALSE(QFileInfo::exists(cli.path(QStringLiteral("gone.json"))));
    EXPECT_TRUE(QFileInfo(cli.path(QStringLiteral("dangling.json"))).isSymLink());
    EXPECT_TRUE(QFileInfo(cli.path(QStringLiteral("loop-a.json"))).isSymLink());
    EXPECT_TRUE(QFileInfo(cli.path(QStringLiteral("folder.json"))).isDir());
}

} // namespace
