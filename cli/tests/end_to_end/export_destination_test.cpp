// "cli export -e PATH" over whatever stands at PATH: an export never replaces what is not a
// regular file, never empties one before its replacement is whole, and says where its data went;
// and "cli export" to a standard output that takes no more, or that notes about the run could
// spoil.

#include "cli_process.h"
#include "scratch_mount.h"
#include "util/json/json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr int exitActionFailed = 3;
// A thousand simulated devices: an export of more than a megabyte.
const QString manyDevices = QStringLiteral("198.18.0.1-198.18.3.232");

class CliExportDestination : public testing::Test {
protected:
    QByteArray native(const char *name) const
    {
        return QFile::encodeName(cli.path(QString::fromLatin1(name)));
    }

    CliProcess::Outcome exportTo(const char *name) const
    {
        return cli.run({QStringLiteral("export"), QStringLiteral("-f"), QStringLiteral("json"),
                        QStringLiteral("-e"), QString::fromLatin1(name), QStringLiteral("198.18.0.1-2")});
    }

    static ino_t inodeOf(const QByteArray &path)
    {
        struct stat info { };
        EXPECT_EQ(::lstat(path.constData(), &info), 0) << path.constData();
        return info.st_ino;
    }

    static mode_t kindOf(const QByteArray &path)
    {
        struct stat info { };
        EXPECT_EQ(::lstat(path.constData(), &info), 0) << path.constData();
        return info.st_mode & S_IFMT;
    }

    CliProcess cli;
};

// Held open for reading and writing, the pipe takes the whole small export while the test waits
// for the run to end; what it holds is read afterwards without blocking.
TEST_F(CliExportDestination, APipeTakesTheExportAsAStreamAndStaysAPipe)
{
    ASSERT_EQ(::mkfifo(native("pipe").constData(), 0640), 0);
    const int held = ::open(native("pipe").constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(held, 0);
    const auto outcome = exportTo("pipe");
    QByteArray received;
    char buffer[4096];
    for (ssize_t count; (count = ::read(held, buffer, sizeof buffer)) > 0;)
        received.append(buffer, count);
    ::close(held);

    EXPECT_EQ(outcome.exitCode, 0) << outcome.output.toStdString();
    EXPECT_TRUE(outcome.output.contains(QStringLiteral("Device data written into the pipe pipe\n")));
    EXPECT_EQ(Json::parse(received.toStdString()).size(), 2u);
    EXPECT_EQ(kindOf(native("pipe")), S_IFIFO);
    EXPECT_EQ(QFile::permissions(cli.path(QStringLiteral("pipe"))) & QFileDevice::ReadGroup,
              QFileDevice::ReadGroup)
        << "its mode is not the export's to change";
}

// A node of the null device made in the test's own folder: written into, never replaced by a
// file, neither where it stands nor through a link to it.
TEST_F(CliExportDestination, ACharacterDeviceIsWrittenIntoAndStaysADevice)
{
    if (::mknod(native("null").constData(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
        GTEST_SKIP() << "making a device node needs root";
    ASSERT_EQ(::chmod(native("null").constData(), 0666), 0); // past the umask
    ASSERT_EQ(::symlink(native("null").constData(), native("to-null").constData()), 0);
    for (const char *name : {"null", "to-null"}) {
        const auto outcome = exportTo(name);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.output.toStdString();
        EXPECT_TRUE(
            outcome.output.contains(QStringLiteral("Device data written into the device %1\n").arg(name)))
            << outcome.output.toStdString();
    }
    EXPECT_EQ(kindOf(native("null")), S_IFCHR);
    EXPECT_EQ(kindOf(native("to-null")), S_IFLNK);
    EXPECT_EQ(QFile::permissions(cli.path(QStringLiteral("null"))) & QFileDevice::WriteOther,
              QFileDevice::WriteOther);
}

// Through a link (here to another link) to a file, that file is replaced by a new one holding
// the export, for its owner alone; the message names it, and the links stay links.
TEST_F(CliExportDestination, ALinkToAFileHasThatFileReplacedAndSaysSo)
{
    const QString target =
        cli.writeFile(QStringLiteral("target.json"),
                      "older content, longer than the export will be" + QByteArray(4096, '.'));
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    ASSERT_EQ(::symlink("target.json", native("previous.json").constData()), 0);
    ASSERT_EQ(::symlink("previous.json", native("latest.json").constData()), 0);
    const ino_t before = inodeOf(native("target.json"));

    const auto outcome = exportTo("latest.json");
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output.toStdString();
    EXPECT_TRUE(outcome.output.contains(
        QStringLiteral("Device data saved to %1 (the file the link latest.json points to)\n")
            .arg(QFileInfo(target).canonicalFilePath())))
        << outcome.output.toStdString();
    EXPECT_EQ(kindOf(native("latest.json")), S_IFLNK);
    EXPECT_EQ(kindOf(native("previous.json")), S_IFLNK);
    EXPECT_EQ(Json::parse(cli.readFile(QStringLiteral("target.json")).toStdString()).size(), 2u);
    EXPECT_NE(inodeOf(native("target.json")), before) << "replaced, never rewritten in place";
    EXPECT_EQ(QFile::permissions(target) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A disk that fills midway through an export through a link: the run fails naming the reason,
// and the file the link points to keeps every byte it had.
TEST_F(CliExportDestination, AFullDiskLeavesTheFileALinkPointsToWhole)
{
    testing_support::ScratchMount disk(cli.path(QStringLiteral("disk")), 256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    const QByteArray held(90'000, 'k');
    cli.writeFile(QStringLiteral("disk/kept.json"), held);
    ASSERT_EQ(::symlink("disk/kept.json", native("latest.json").constData()), 0);

    const auto outcome =
        cli.run({QStringLiteral("export"), QStringLiteral("-e"), QStringLiteral("latest.json"), manyDevices});
    EXPECT_EQ(outcome.exitCode, exitActionFailed) << outcome.output.toStdString();
    EXPECT_TRUE(
        outcome.output.contains(QStringLiteral("Cannot write file \"latest.json\": No space left on device")))
        << outcome.output.toStdString();
    EXPECT_EQ(cli.readFile(QStringLiteral("disk/kept.json")), held);
    EXPECT_EQ(QDir(disk.folder()).entryList(QDir::Files), QStringList{QStringLiteral("kept.json")});
}

// Standard output that takes no more fails the run: the reason on standard error, the exit code
// of an action that failed; the export's data is no longer cut short in silence. A reader that
// goes away is told the same way, never a SIGPIPE.
TEST_F(CliExportDestination, StandardOutputThatTakesNoMoreFailsTheRun)
{
    const bool root = ::mknod(native("full").constData(), S_IFCHR | 0666, ::makedev(1, 7)) == 0;
    testing_support::ScratchMount disk(cli.path(QStringLiteral("disk")), 256 * 1024);
    struct Case {
        const char *redirection;
        bool needsRoot;
        const char *reason;
    };
    const Case cases[] = {
        {"> full", true, "No space left on device"},
        {"> disk/devices.json", true, "No space left on device"},
        {">&-", false, "Bad file descriptor"},
        {"| head -c 10", false, "Broken pipe"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.redirection);
        if (c.needsRoot && !(root && disk.mounted())) {
            std::puts("skipped: a full device and a small file system need root");
            continue;
        }
        const auto outcome =
            cli.runRedirected({QStringLiteral("export"), manyDevices}, QString::fromLatin1(c.redirection));
        EXPECT_EQ(outcome.exitCode, exitActionFailed) << outcome.errorOutput.toStdString();
        EXPECT_TRUE(outcome.errorOutput.contains(QStringLiteral("Cannot write to standard output: ") +
                                                 QLatin1String(c.reason)))
            << outcome.errorOutput.toStdString();
    }
    // A run that would have succeeded fails all the same.
    const auto help = cli.runRedirected({QStringLiteral("help")}, QStringLiteral(">&-"));
    EXPECT_EQ(help.exitCode, 1);
    EXPECT_TRUE(help.errorOutput.contains(QStringLiteral("Cannot write to standard output")));
}

// Standard output carries the export alone: a log file that cannot be made is told on standard
// error, never in the middle of the exported data.
TEST_F(CliExportDestination, ANoteAboutTheRunGoesToStandardErrorBesideAnExportOnStandardOutput)
{
    ASSERT_EQ(cli.run({QStringLiteral("export"), QStringLiteral("198.18.0.1")}).exitCode, 0);
    Json settings = Json::parse(cli.readFile(QStringLiteral("rigdeck_settings.json")).toStdString());
    settings["logging"]["fileLoggingLevel"] = "info";
    settings["logging"]["logFilesPath"] = cli.path(QStringLiteral("taken/logs")).toStdString();
    cli.writeFile(QStringLiteral("rigdeck_settings.json"), QByteArray::fromStdString(settings.dump(4)));
    cli.writeFile(QStringLiteral("taken"), "a file where the log folder would be");

    const auto outcome = cli.run({QStringLiteral("export"), QStringLiteral("-f"), QStringLiteral("json"),
                                  QStringLiteral("198.18.0.1-2")});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errorOutput.toStdString();
    EXPECT_TRUE(outcome.errorOutput.contains(QStringLiteral("Log output failed to open")))
        << outcome.errorOutput.toStdString();
    ASSERT_TRUE(Json::accept(outcome.output.toStdString())) << outcome.output.toStdString();
    EXPECT_EQ(Json::parse(outcome.output.toStdString()).size(), 2u);
}

// What can take no export is refused with the reason, and left exactly as it was.
TEST_F(CliExportDestination, ADanglingLinkOrAFolderIsRefusedAndLeftAsItIs)
{
    ASSERT_EQ(::symlink(native("gone.json").constData(), native("dangling.json").constData()), 0);
    ASSERT_EQ(::symlink(native("loop-b.json").constData(), native("loop-a.json").constData()), 0);
    ASSERT_EQ(::symlink(native("loop-a.json").constData(), native("loop-b.json").constData()), 0);
    ASSERT_EQ(::mkdir(native("folder").constData(), 0700), 0);
    const std::pair<const char *, QString> cases[] = {
        {"dangling.json", QStringLiteral("it is a link to %1, which does not exist")
                              .arg(cli.path(QStringLiteral("gone.json")))},
        {"loop-a.json", QStringLiteral("it is a link that loops")},
        {"folder", QStringLiteral("it is a folder")},
    };
    for (const auto &[name, reason] : cases) {
        const auto outcome = exportTo(name);
        EXPECT_EQ(outcome.exitCode, exitActionFailed) << name;
        EXPECT_TRUE(outcome.output.contains(
            QStringLiteral("Error during task execution:\r\nCannot write file \"%1\": %2")
                .arg(QString::fromLatin1(name), reason)))
            << outcome.output.toStdString();
        EXPECT_FALSE(outcome.output.contains(QStringLiteral("Device data")));
    }
    EXPECT_EQ(kindOf(native("dangling.json")), S_IFLNK);
    EXPECT_FALSE(QFileInfo::exists(cli.path(QStringLiteral("gone.json"))));
    EXPECT_EQ(kindOf(native("loop-a.json")), S_IFLNK);
    EXPECT_EQ(kindOf(native("folder")), S_IFDIR);
}

} // namespace
