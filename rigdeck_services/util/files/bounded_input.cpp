/*
 * Reads a whole file, pipe or open descriptor into memory up to a byte limit and reports refusals
 * as UnreadableInput. The path functions check the kind by name, open without blocking and pass
 * the descriptor to readOpen, which checks again on what was really opened and then loops over
 * read. readDescriptor starts directly at that second half.
 */
#include "util/files/bounded_input.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bounded_input {

namespace {

[[noreturn]] void refuse(const std::string &reason)
{
    throw UnreadableInput(reason);
}

[[noreturn]] void refuseWithError(int error)
{
    refuse(std::strerror(error));
}

// Whole mebibytes are given as such and other sizes in bytes: 16777216 gives "16 MiB", 1500000
// gives "1500000 bytes".
std::string sizeText(qint64 bytes)
{
    constexpr qint64 mebibyte = 1024 * 1024;
    return bytes % mebibyte == 0 ? std::to_string(bytes / mebibyte) + " MiB"
                                 : std::to_string(bytes) + " bytes";
}

enum class Kinds { filesAndPipes, regularFiles };

// Only regular files and, where allowed, pipes are read; a device may never end, and opening
// one may act.
void requireReadableKind(mode_t mode, Kinds kinds)
{
    if (S_ISREG(mode) || (S_ISFIFO(mode) && kinds == Kinds::filesAndPipes))
        return;
    refuse(S_ISDIR(mode)                    ? "it is a directory"
           : S_ISCHR(mode) || S_ISBLK(mode) ? "it is a device, not a file"
           : S_ISSOCK(mode)                 ? "it is a socket, not a file"
           : S_ISFIFO(mode)                 ? "it is a pipe, not a file"
           : S_ISLNK(mode)                  ? "it is a link, not a file"
                                            : "it is not a regular file or a pipe");
}

// Closes what the path functions opened, also when reading throws. It cannot be copied, since a
// second owner would close the same number again. readDescriptor does not use it, so the caller's
// descriptor stays open.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : _descriptor(descriptor) { }
    ~Descriptor() { ::close(_descriptor); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return _descriptor; }

private:
    int _descriptor;
};

// Waits for the next bytes of a pipe opened without blocking.
void awaitPipe(int descriptor)
{
    pollfd waiting{.fd = descriptor, .events = POLLIN, .revents = 0};
    for (;;) {
        // poll counts in milliseconds, so 10 s becomes 10000. Each wait starts afresh, so the
        // limit is on one silence, not on the whole transfer.
        const int ready = ::poll(&waiting, 1, pipeSilenceLimitSeconds * 1000);
        // Also reached when the last writer closes the pipe: the next read then returns 0 and ends
        // the loop.
        if (ready > 0)
            return;
        if (ready == 0)
            refuse("nothing came through the pipe for " + std::to_string(pipeSilenceLimitSeconds) + " s");
        if (errno != EINTR)
            refuseWithError(errno);
    }
}

// Without blocking, opening a pipe that nobody writes to returns at once.
int openWithoutBlocking(const QByteArray &name, int flags = 0)
{
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags);
    if (descriptor < 0)
        refuseWithError(errno);
    return descriptor;
}

QByteArray readOpen(int descriptor, qint64 maxBytes, Kinds kinds)
{
    struct stat info { };
    if (::fstat(descriptor, &info) != 0)
        refuseWithError(errno);
    requireReadableKind(info.st_mode, kinds); // again: the path may have changed since
    const auto tooLarge = [maxBytes] { refuse("it is larger than " + sizeText(maxBytes)); };
    // A regular file tells its size, so one that is too large is refused before any of it is read.
    // A pipe is bounded only by the count in the loop.
    if (S_ISREG(info.st_mode) && info.st_size > maxBytes)
        tooLarge();
    const bool pipe = S_ISFIFO(info.st_mode);
    QByteArray content;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count > 0) {
            // Tested before appending, so content never grows past the limit; exactly maxBytes is
            // still accepted.
            if (content.size() + count > maxBytes)
                tooLarge(); // a file that grew, or a pipe
            content.append(buffer, count);
        } else if (count == 0) {
            // A pipe read without blocking ends at once when no program has it open to write.
            if (pipe && content.isEmpty())
                refuse("no program writes to the pipe");
            // An empty regular file ends here too and gives an empty result, not an error.
            return content;
        } else if (errno == EAGAIN) {
            // EAGAIN means a writer has the pipe open but has sent nothing more yet.
            awaitPipe(descriptor);
        } else if (errno != EINTR) {
            refuseWithError(errno);
        }
    }
}

} // namespace

QByteArray readFile(const QString &path, qint64 maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info { };
    if (::stat(name.constData(), &info) != 0) {
        // Kept because the lstat below may overwrite errno.
        const int error = errno;
        struct stat link { };
        if (error == ELOOP)
            refuse("it is a link that loops");
        // stat follows links and lstat does not, so when only stat finds nothing, the link exists
        // and its target is missing.
        if (error == ENOENT && ::lstat(name.constData(), &link) == 0)
            refuse("it is a link that points nowhere");
        refuseWithError(error);
    }
    requireReadableKind(info.st_mode, Kinds::filesAndPipes);
    const Descriptor open(openWithoutBlocking(name));
    return readOpen(open.get(), maxBytes, Kinds::filesAndPipes);
}

QByteArray readOwnFile(const QString &path, qint64 maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info { };
    // lstat describes a link itself, so the kind check refuses it instead of judging its target.
    if (::lstat(name.constData(), &info) != 0)
        refuseWithError(errno);
    requireReadableKind(info.st_mode, Kinds::regularFiles);
    // A link put there since is refused too.
    const Descriptor open(openWithoutBlocking(name, O_NOFOLLOW));
    return readOpen(open.get(), maxBytes, Kinds::regularFiles);
}

QByteArray readDescriptor(int descriptor, qint64 maxBytes)
{
    return readOpen(descriptor, maxBytes, Kinds::filesAndPipes);
}

bool anythingAt(const QString &path)
{
    struct stat info { };
    // Errors other than ENOENT, such as a folder that may not be searched, count as occupied
    // because they do not prove the path free.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 || errno != ENOENT;
}

} // namespace bounded_input
