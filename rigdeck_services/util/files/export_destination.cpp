/*
 * Opens an export's destination in the way its kind allows, then takes bytes until finish. The
 * constructor inspects the path without following links and sets up either a QSaveFile, for a new
 * or regular file, or a plain descriptor, for streams and linked files; write and finish branch on
 * which one is there. finish must come last: without it the QSaveFile drops its temporary file and
 * the old one stays, whereas bytes written through a descriptor have already gone out.
 */
#include "util/files/export_destination.h"

#include "util/files/owner_only.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

using Unwritable = ExportDestination::Unwritable;

[[noreturn]] void refuse(const std::string &reason)
{
    throw Unwritable(reason);
}

[[noreturn]] void refuseWithError(int error)
{
    refuse(std::strerror(error));
}

bool isStream(mode_t mode)
{
    return S_ISFIFO(mode) || S_ISCHR(mode);
}

// What cannot take an export as a stream or be replaced by one.
[[noreturn]] void refuseKind(mode_t mode)
{
    refuse(S_ISDIR(mode)    ? "it is a folder"
           : S_ISBLK(mode)  ? "it is a block device, which an export never replaces"
           : S_ISSOCK(mode) ? "it is a socket"
                            : "it is not a file, a pipe or a character device");
}

// Opening a pipe for writing without blocking fails while no program has it open for
// reading: tried again until one does, for a bounded time.
int openPipe(const QByteArray &name)
{
    using namespace std::chrono;
    // The steady clock keeps the wait bounded even if the system time is changed meanwhile.
    const auto deadline = steady_clock::now() + seconds(ExportDestination::readerWaitSeconds);
    for (;;) {
        // A blocking open would wait for a reader without limit.
        const int descriptor = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descriptor >= 0) {
            ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
            // Non-blocking mode served only the open; it is cleared so that a full pipe makes
            // later writes wait instead of failing with EAGAIN.
            return descriptor;
        }
        // ENXIO says that no reader is there yet and EINTR that a signal came in; both are worth
        // another try, other errors are final.
        if (errno != ENXIO && errno != EINTR)
            refuseWithError(errno);
        if (steady_clock::now() >= deadline)
            refuse("no program reads from the pipe (waited " +
                   std::to_string(ExportDestination::readerWaitSeconds) + " s)");
        // Keeps the loop from spinning; over 10 s it makes at most about 500 tries.
        std::this_thread::sleep_for(milliseconds(20));
    }
}

} // namespace

ExportDestination::ExportDestination(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info { };
    // With stat, a link would look like its target and never reach openThroughLink.
    if (::lstat(name.constData(), &info) != 0) {
        if (errno != ENOENT)
            refuseWithError(errno);
        openFile(path);
    } else if (S_ISREG(info.st_mode)) {
        openFile(path);
    } else if (S_ISLNK(info.st_mode)) {
        openThroughLink(name, path);
    } else if (isStream(info.st_mode)) {
        openStream(name, info.st_mode);
    } else {
        refuseKind(info.st_mode);
    }
}

// finish sets the descriptor to -1, so only a stream or linked file that was not finished is
// closed here.
ExportDestination::~ExportDestination()
{
    if (_descriptor >= 0)
        ::close(_descriptor);
}

void ExportDestination::openFile(const QString &path)
{
    _kind = Kind::file;
    _file = std::make_unique<QSaveFile>(path);
    if (!owner_only::open(*_file))
        refuse(_file->errorString().toStdString());
}

void ExportDestination::openThroughLink(const QByteArray &name, const QString &path)
{
    // Serves messages and linkTarget() only; the opening below goes by the link's own name.
    _linkTarget = QFileInfo(path).symLinkTarget();
    struct stat target { };
    if (::stat(name.constData(), &target) != 0) {
        if (errno == ENOENT)
            refuse("it is a link to " + _linkTarget.toStdString() + ", which does not exist");
        if (errno == ELOOP)
            refuse("it is a link that loops");
        refuseWithError(errno);
    }
    if (!S_ISREG(target.st_mode)) {
        if (!isStream(target.st_mode))
            refuseKind(target.st_mode);
        openStream(name, target.st_mode);
        return;
    }
    // Opened through the link, so that the system's rules on following links hold; emptied only
    // once it is known to be a file that may be made its owner's alone.
    _kind = Kind::linkedFile;
    // Without O_CREAT, a target deleted since the check gives an error instead of a new file.
    _descriptor = ::open(name.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    struct stat opened { };
    if (_descriptor < 0 || ::fstat(_descriptor, &opened) != 0)
        refuseWithError(errno);
    if (!S_ISREG(opened.st_mode))
        refuse("the file the link points to was replaced meanwhile");
    // The mode is changed before the content is cut: when fchmod fails, as on another user's file,
    // the old content is still whole.
    if (::fchmod(_descriptor, S_IRUSR | S_IWUSR) != 0 || ::ftruncate(_descriptor, 0) != 0)
        refuseWithError(errno);
}

void ExportDestination::openStream(const QByteArray &name, unsigned mode)
{
    _kind = S_ISFIFO(mode) ? Kind::pipe : Kind::device;
    _descriptor =
        _kind == Kind::pipe ? openPipe(name) : ::open(name.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    struct stat opened { };
    if (_descriptor < 0 || ::fstat(_descriptor, &opened) != 0)
        refuseWithError(errno);
    // Checked again on what was opened: the path may have changed since.
    if (!isStream(opened.st_mode))
        refuse("it was replaced meanwhile");
}

void ExportDestination::write(const QByteArray &bytes)
{
    if (_file) {
        if (_file->write(bytes) != bytes.size())
            refuse(_file->errorString().toStdString());
        return;
    }
    // write may take fewer bytes than offered, so the loop goes on from where it stopped. Of 100
    // bytes with 60 taken, the next call offers the remaining 40; an interrupted call counts as 0
    // and is repeated from the same place.
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t count =
            ::write(_descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        if (count < 0 && errno != EINTR)
            refuseWithError(errno);
        written += std::max<ssize_t>(count, 0);
    }
}

void ExportDestination::finish()
{
    if (_file) {
        // commit renames the temporary file over the destination; if an earlier write failed, it
        // returns false and leaves the destination as it was.
        if (!_file->commit())
            refuse(_file->errorString().toStdString());
        return;
    }
    // Given up before closing, so that the destructor does not close the same number again when
    // close reports an error and this throws.
    const int descriptor = std::exchange(_descriptor, -1);
    if (::close(descriptor) != 0)
        refuseWithError(errno);
}
