#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testing_support {

// A small file system of its own (tmpfs) mounted over a folder, for tests of a disk that fills
// up or turns read-only under the program. Mounting needs the right to (root); `mounted()` says
// whether it came. Unmounted when it goes, also when a file in it is still open.
class ScratchMount {
public:
    ScratchMount(QString folder, qint64 bytes)
        : _folder(std::move(folder)), _options("mode=0700,size=" + QByteArray::number(bytes))
    {
        QDir().mkpath(_folder);
        _mounted = ::mount("tmpfs", path().constData(), "tmpfs", flags, _options.constData()) == 0;
    }
    ~ScratchMount()
    {
        if (_mounted)
            ::umount2(path().constData(), MNT_DETACH);
    }
    ScratchMount(const ScratchMount &) = delete;
    ScratchMount &operator=(const ScratchMount &) = delete;

    bool mounted() const { return _mounted; }
    const QString &folder() const { return _folder; }

    // Turns the file system read-only, or writable again; false when that failed.
    bool setReadOnly(bool readOnly)
    {
        return ::mount(nullptr, path().constData(), nullptr, flags | MS_REMOUNT | (readOnly ? MS_RDONLY : 0),
                       _options.constData()) == 0;
    }

    // Fills the file system to its last byte with a file of its own ("filler"); false when it
    // did not fill.
    bool fill()
    {
        const int file =
            ::open(QFile::encodeName(fillerPath()).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (file < 0)
            return false;
        const QByteArray block(4096, 'x');
        for (qsizetype size = block.size(); size > 0;) {
            if (::write(file, block.constData(), std::size_t(size)) >= 0)
                continue;
            if (errno != ENOSPC) {
                ::close(file);
                return false;
            }
            size /= 2; // the last room takes smaller pieces
        }
        ::close(file);
        return true;
    }
    // Frees what `fill` took.
    void empty() { QFile::remove(fillerPath()); }

private:
    static constexpr unsigned long flags = MS_NOSUID | MS_NODEV | MS_NOEXEC;

    QByteArray path() const { return QFile::encodeName(_folder); }
    QString fillerPath() const { return QDir(_folder).filePath(QStringLiteral("filler")); }

    QString _folder;
    QByteArray _options;
    bool _mounted = false;
};

} // namespace testing_support
