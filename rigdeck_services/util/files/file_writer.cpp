/*
 * Puts bytes either into a temporary file that is later renamed into place, or straight into an
 * opened pipe or character device. The constructor inspects the path, picks the matching rule and
 * opens one or the other, so a refusal there comes before any byte is written. Calls to write()
 * then share one descriptor, and finish() must come last: without it the destructor deletes the
 * temporary file. A non-empty _temporaryName tells finish() and the destructor that a file is
 * still to be placed or removed.
 */
#include "util/files/file_writer.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

[[noreturn]] void refuse(const std::string &reason)
{
    throw FileWriter::Unwritable(reason);
}

[[noreturn]] void refuseWithError(int error)
{
    throw FileWriter::Unwritable(std::strerror(error), error);
}

bool isStream(mode_t mode)
{
    return S_ISFIFO(mode) || S_ISCHR(mode);
}

// Why what stands at `name` takes no write of this writer.
[[noreturn]] void refuseKind(mode_t mode, const QByteArray &name)
{
    if (S_ISLNK(mode))
        refuse("it is a link to " + QFileInfo(QFile::decodeName(name)).symLinkTarget().toStdString());
    refuse(S_ISDIR(mode)    ? "it is a folder"
           : S_ISBLK(mode)  ? "it is a block device"
           : S_ISSOCK(mode) ? "it is a socket"
           : S_ISFIFO(mode) ? "it is a named pipe"
           : S_ISCHR(mode)  ? "it is a character device"
           : S_ISREG(mode)  ? "a file stands there already"
                            : "it is not a file, a pipe or a character device");
}

// Opening a pipe for writing without blocking fails while no program has it open for
// reading: tried again until one does, for a bounded time.
int openPipe(const QByteArray &name)
{
    using namespace std::chrono;
    // A steady clock keeps the wait the same length when the system time is changed.
    const auto deadline = steady_clock::now() + seconds(FileWriter::readerWaitSeconds);
    for (;;) {
        // With O_NONBLOCK a pipe without a reader fails at once with ENXIO; a blocking open would
        // hang here past the deadline.
        const int descriptor = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        // Blocking mode is restored once a reader is there, so that a full pipe makes later writes
        // wait instead of failing with EAGAIN.
        if (descriptor >= 0) {
            ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
            return descriptor;
        }
        if (errno != ENXIO && errno != EINTR)
            refuseWithError(errno);
        if (steady_clock::now() >= deadline)
            refuse("no program reads from the pipe (waited " + std::to_string(FileWriter::readerWaitSeconds) +
                   " s)");
        std::this_thread::sleep_for(milliseconds(20));
    }
}

// The new name reaches the disk with its folder.
void syncFolderOf(const QByteArray &name)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(name)).absolutePath());
    // Failure is ignored here: the rename has already happened, so the file stands under its name
    // either way.
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

} // namespace

bool writeAllTo(int descriptor, QByteArrayView bytes)
{
    // SIGPIPE is held back on this thread while it writes, and one the write raised is taken
    // away, so that a reader that went away is an error to tell (EPIPE) rather than the end of
    // the program, whatever the program does with the signal elsewhere.
    sigset_t pipeSignal;
    sigset_t previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    int error = 0;
    for (qsizetype done = 0; done < bytes.size();) {
        // A write may take fewer bytes than offered: if 4096 of 10000 are taken, the next round
        // offers the remaining 5904 from offset 4096.
        const ssize_t count = ::write(descriptor, bytes.data() + done, std::size_t(bytes.size() - done));
        if (count >= 0) {
            done += count;
        } else if (errno != EINTR) {
            error = errno;
            break;
        }
    }
    // Must run before the old mask returns, or the pending signal would be delivered then. If the
    // caller already blocked SIGPIPE, it is left pending, as it may be the caller's own. The zero
    // timeout only polls.
    if (error == EPIPE && !sigismember(&previous, SIGPIPE)) {
        const timespec now{};
        sigtimedwait(&pipeSignal, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    // Set last, because the signal calls above may change errno.
    errno = error;
    return error == 0;
}

FileWriter::FileWriter(const QString &path, Rules rules) : _rules(rules)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info { };
    // lstat describes a link itself, so even a link to nothing counts as something standing here
    // and goes by rules.link.
    if (::lstat(name.constData(), &info) != 0) {
        if (errno != ENOENT)
            refuseWithError(errno);
        openFileAt(name);
        return;
    }
    const Standing standing = S_ISREG(info.st_mode)    ? rules.file
                              : S_ISLNK(info.st_mode)  ? rules.link
                              : isStream(info.st_mode) ? rules.stream
                                                       : rules.other;
    apply(standing, name, info.st_mode);
}

FileWriter::~FileWriter()
{
    if (_descriptor >= 0)
        ::close(_descriptor);
    if (!_temporaryName.isEmpty())
        ::unlink(_temporaryName.constData());
}

// A rule acts only on the kind it fits: follow needs a link and stream needs a pipe or character
// device. Any other pairing falls through to the refusal at the end.
void FileWriter::apply(Standing standing, const QByteArray &name, unsigned mode)
{
    switch (standing) {
    case Standing::replace:
        openFileAt(name);
        return;
    case Standing::follow:
        if (S_ISLNK(mode)) {
            followLink(name);
            return;
        }
        break;
    case Standing::stream:
        if (isStream(mode)) {
            openStream(name, mode);
            return;
        }
        break;
    case Standing::refuse:
        break;
    }
    refuseKind(mode, name);
}

void FileWriter::openFileAt(const QByteArray &name)
{
    _kind = Kind::file;
    _finalName = name;
    // The temporary file shares the folder of the final name because rename cannot cross file
    // systems. mkostemp fills in the X's in place, so the name is stored only after it succeeds
    // and the destructor never unlinks a file that was not made.
    QByteArray temporary = name + ".XXXXXX";
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC); // 0600: for its owner alone
    if (descriptor < 0)
        refuseWithError(errno);
    _descriptor = descriptor;
    _temporaryName = temporary;
}

void FileWriter::followLink(const QByteArray &name)
{
    // realpath allocates its result with malloc, hence the release through free.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(name.constData(), nullptr),
                                                               &std::free);
    if (!resolved) {
        if (errno == ENOENT)
            refuse("it is a link to " + QFileInfo(QFile::decodeName(name)).symLinkTarget().toStdString() +
                   ", which does not exist");
        if (errno == ELOOP)
            refuse("it is a link that loops");
        refuseWithError(errno);
    }
    const QByteArray target(resolved.get());
    struct stat info { };
    if (::lstat(target.constData(), &info) != 0)
        refuseWithError(errno);
    if (isStream(info.st_mode)) {
        openStream(target, info.st_mode);
        return;
    }
    if (!S_ISREG(info.st_mode))
        refuseKind(info.st_mode, target);
    openFileAt(target);
    // Set after openFileAt, which resets the kind to file.
    _kind = Kind::linkedFile;
    _linkTarget = QFile::decodeName(target);
}

void FileWriter::openStream(const QByteArray &name, unsigned mode)
{
    _kind = S_ISFIFO(mode) ? Kind::pipe : Kind::device;
    _descriptor =
        _kind == Kind::pipe ? openPipe(name) : ::open(name.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (_descriptor < 0)
        refuseWithError(errno);
    // Checked again on what was opened: the path may have changed since. A constructor that
    // throws has no destructor run: the descriptor is closed here.
    struct stat opened { };
    const bool statted = ::fstat(_descriptor, &opened) == 0;
    // Saved now because closing the descriptor may overwrite errno.
    const int error = errno;
    if (statted && isStream(opened.st_mode))
        return;
    ::close(std::exchange(_descriptor, -1));
    if (!statted)
        refuseWithError(error);
    refuse("it was replaced meanwhile");
}

void FileWriter::write(QByteArrayView bytes)
{
    if (!writeAllTo(_descriptor, bytes))
        refuseWithError(errno);
}

void FileWriter::finish()
{
    if (_temporaryName.isEmpty()) {
        // The member becomes -1 before the result is known, so the destructor cannot close the
        // same number again, even when close reports an error.
        if (::close(std::exchange(_descriptor, -1)) != 0)
            refuseWithError(errno);
        return;
    }
    // The data is synced before the rename, so that after a crash the final name does not point at
    // contents that never reached the disk. If fsync fails, close is skipped and the destructor
    // closes the descriptor.
    if (::fsync(_descriptor) != 0 || ::close(std::exchange(_descriptor, -1)) != 0)
        refuseWithError(errno);
    // A writer that replaces nothing puts its file in place only where nothing has come since.
    const bool replaces = _rules.file == Standing::replace;
    // RENAME_NOREPLACE makes the check and the move one step, leaving no gap in which another
    // program's file could be overwritten.
    const int placed = replaces ? ::rename(_temporaryName.constData(), _finalName.constData())
                                : ::renameat2(AT_FDCWD, _temporaryName.constData(), AT_FDCWD,
                                              _finalName.constData(), RENAME_NOREPLACE);
    if (placed != 0) {
        if (errno == EEXIST)
            refuse("something stands there already");
        refuseWithError(errno);
    }
    // Cleared only once the file is in place; any earlier throw leaves the name set, and the
    // destructor removes the file.
    _temporaryName.clear();
    syncFolderOf(_finalName);
}

void FileWriter::writeWhole(const QString &path, Rules rules, QByteArrayView bytes)
{
    FileWriter writer(path, rules);
    writer.write(bytes);
    writer.finish();
}
