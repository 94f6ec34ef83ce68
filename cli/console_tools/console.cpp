#include "console_tools/console.h"

#include "util/files/bounded_input.h"

#include <QByteArray>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace console {

namespace {
bool quietFlag = false;
} // namespace

void write(const QString &text)
{
    writeBytes(text.toUtf8());
}

void writeBytes(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, bytes.size(), stdout);
    std::fflush(stdout);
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

QByteArray readStdin()
{
    try {
        return bounded_input::readDescriptor(STDIN_FILENO);
    } catch (const bounded_input::UnreadableInput &error) {
        throw std::runtime_error(std::string("standard input cannot be read: ") + error.what());
    }
}

} // namespace console
