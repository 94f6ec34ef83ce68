/*
 * Wraps the process's standard streams around two pieces of process-wide state: the quiet flag and
 * the number of the first output error. Text for standard output ends up in writeBytes(), which
 * stops writing after a failure that outputFailure() can then report. prepare() belongs at the
 * start of a run, before files are opened or output is written.
 */
#include "console_tools/console.h"

#include "util/files/bounded_input.h"
#include "util/files/file_writer.h"

#include <QByteArray>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace console {

namespace {
bool quietFlag = false;
// The first failed write to standard output, as the system's error number.
int outputError = 0;
} // namespace

void write(const QString &text)
{
    writeBytes(text.toUtf8());
}

void writeBytes(const QByteArray &bytes)
{
    // Whatever the run printed through the C library goes first.
    std::fflush(stdout);
    // errno is read right after the failed write, before another call can change it; later
    // failures never replace the first.
    if (outputError == 0 && !writeAllTo(STDOUT_FILENO, bytes))
        outputError = errno;
}

std::optional<QString> outputFailure()
{
    if (outputError == 0)
        return std::nullopt;
    return QStringLiteral("Cannot write to standard output: ") +
           QString::fromLocal8Bit(std::strerror(outputError));
}

QString escaped(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        // Besides the ASCII controls and DEL, the range 0x80 to 0x9f is escaped, so U+009B becomes
        // "\x9b". A backslash passes unchanged.
        if (code >= 0x20 && code != 0x7f && !(code >= 0x80 && code < 0xa0))
            shown += c;
        else if (code == '\n')
            shown += QStringLiteral("\\n");
        else if (code == '\r')
            shown += QStringLiteral("\\r");
        else if (code == '\t')
            shown += QStringLiteral("\\t");
        else
            shown += QStringLiteral("\\x%1").arg(unsigned(code), 2, 16, QLatin1Char('0'));
    }
    return shown;
}

void writeLine(const QString &text)
{
    write(text + QLatin1Char('\n'));
}

void writeMessage(const QString &text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

void writeUnlessQuiet(const QString &text)
{
    if (!quietFlag)
        write(text);
}

bool quiet()
{
    return quietFlag;
}

void setQuiet()
{
    quietFlag = true;
}

std::optional<int> terminalColumns()
{
    winsize size{};
    // A terminal that reports zero columns counts as having no known width.
    if (!isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
        return std::nullopt;
    return size.ws_col;
}

bool supportsAnsi()
{
    const char *term = std::getenv("TERM");
    return isatty(STDOUT_FILENO) && term && *term && std::strcmp(term, "dumb") != 0;
}

bool stdinIsFile()
{
    struct stat info { };
    return fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode);
}

void prepare()
{
    // The default action of SIGPIPE would end the process inside the write.
    std::signal(SIGPIPE, SIG_IGN);
    // Ascending order matters, as open() takes the lowest free number: with 0 and 1 both closed, 0
    // is filled first, then 1.
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        if (::fcntl(stream, F_GETFD) == -1 && errno == EBADF)
            ::open("/dev/null", O_RDONLY | O_CLOEXEC); // the lowest free number: `stream`
}

QByteArray readStdin()
{
    try {
        return bounded_input::readDescriptor(STDIN_FILENO);
    } catch (const bounded_input::UnreadableInput &error) {
        throw std::runtime_error(std::string("standard input cannot be read: ") + error.what());
    }
}

} // namespace console
