#pragma once

// A disk whose reads come slowly, as a stuck share or a dying disk gives them, without a file
// system of our own making: a small ext4 file system in a file, mounted over a folder through a
// loop device, read by the processes of a block-I/O control group of its own (cgroup v1's blkio
// controller) at a rate the walk sets. It needs root, a loop device, mke2fs and that controller;
// `ready()` says whether it came, and `why()` why not. Header-only.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace journey_steps {

class SlowDisk {
public:
    SlowDisk(QString folder, QString image) : _folder(std::move(folder)), _image(std::move(image))
    {
        const QString blkio = QStringLiteral("/sys/fs/cgroup/blkio");
        _home = QDir(blkio).filePath(ownGroup().mid(1));
        _group = QDir(_home).filePath(QStringLiteral("rigdeck-slow-disk-%1").arg(::getpid()));
        if (!QFile::exists(QDir(blkio).filePath(QStringLiteral("cgroup.procs")))) {
            _why = QStringLiteral("the blkio control group controller is not mounted");
            return;
        }
        QFile file(_image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(32 * 1024 * 1024)) {
            _why = QStringLiteral("cannot make the disk's image");
            return;
        }
        file.close();
        if (!run(QStringLiteral("mke2fs"),
                 {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-t"), QStringLiteral("ext4"),
                  QStringLiteral("-O"), QStringLiteral("^has_journal"), _image}) ||
            !mount())
            return;
        if (!QDir().mkpath(_group)) {
            _why = QStringLiteral("cannot make a blkio control group (root needed)");
            return;
        }
        _ready = true;
    }
    ~SlowDisk()
    {
        setRate(0);
        // Whatever still runs in the group goes back where it came from, so that the group goes.
        QFile members(QDir(_group).filePath(QStringLiteral("cgroup.procs")));
        if (members.open(QIODevice::ReadOnly))
            for (const QByteArray &pid : members.readAll().split('\n'))
                if (!pid.isEmpty())
                    join(_home, pid);
        QDir().rmdir(_group);
        if (_mounted)
            ::umount2(QFile::encodeName(_folder).constData(), MNT_DETACH);
    }
    SlowDisk(const SlowDisk &) = delete;
    SlowDisk &operator=(const SlowDisk &) = delete;

    bool ready() const { return _ready; }
    const QString &why() const { return _why; }

    // Mounted again, so that nothing of it stays in memory: the next reads come from the disk.
    bool remount()
    {
        ::umount2(QFile::encodeName(_folder).constData(), 0);
        _mounted = false;
        return mount();
    }

    // The rate at which the group's processes read the disk; 0 lifts the limit.
    bool setRate(qint64 bytesPerSecond) const
    {
        struct stat info { };
        if (!_mounted || ::stat(QFile::encodeName(_folder).constData(), &info) != 0)
            return false;
        QFile limit(QDir(_group).filePath(QStringLiteral("blkio.throttle.read_bps_device")));
        return limit.open(QIODevice::WriteOnly) && limit.write(QByteArray::number(major(info.st_dev)) + ':' +
                                                               QByteArray::number(minor(info.st_dev)) + ' ' +
                                                               QByteArray::number(bytesPerSecond)) > 0;
    }

    // While it lives, this process is in the group, and so is every process it starts meanwhile
    // (for good): only they read slowly.
    class Entered {
    public:
        explicit Entered(const SlowDisk &disk) : _disk(disk)
        {
            join(_disk._group, QByteArray::number(::getpid()));
        }
        ~Entered() { join(_disk._home, QByteArray::number(::getpid())); }
        Entered(const Entered &) = delete;
        Entered &operator=(const Entered &) = delete;

    private:
        const SlowDisk &_disk;
    };

private:
    // This process's blkio group, as /proc/self/cgroup names it ("/" at the top).
    static QString ownGroup()
    {
        QFile groups(QStringLiteral("/proc/self/cgroup"));
        if (groups.open(QIODevice::ReadOnly))
            for (const QByteArray &line : groups.readAll().split('\n')) {
                const QList<QByteArray> parts = line.split(':');
                if (parts.size() == 3 && parts[1].split(',').contains("blkio"))
                    return QString::fromUtf8(parts[2]);
            }
        return QStringLiteral("/");
    }

    static bool join(const QString &group, const QByteArray &pid)
    {
        QFile members(QDir(group).filePath(QStringLiteral("cgroup.procs")));
        return members.open(QIODevice::WriteOnly) && members.write(pid) > 0;
    }

    bool mount()
    {
        QDir().mkpath(_folder);
        _mounted =
            run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), _image, _folder});
        if (_mounted)
            ::chmod(QFile::encodeName(_folder).constData(), 0700);
        return _mounted;
    }

    bool run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
            process.exitCode() == 0)
            return true;
        _why = QStringLiteral("%1 failed (root and a loop device needed): %2")
                   .arg(program, QString::fromUtf8(process.readAll()).trimmed());
        return false;
    }

    QString _folder;
    QString _image;
    QString _home;
    QString _group;
    QString _why;
    bool _mounted = false;
    bool _ready = false;
};

} // namespace journey_steps
