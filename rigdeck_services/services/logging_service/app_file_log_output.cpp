#include "services/logging_service/app_file_log_output.h"

#include "runtime/logging/app_log_printer.h"
#include "util/files/file_writer.h"
#include "util/files/owner_only.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <stdexcept>

namespace {

// Where the first line that begins after the start of `bytes` begins: the first one that starts
// with a time (an event's first line) or else any, or 0 when no line does.
qsizetype lineStart(const QByteArray &bytes)
{
    static const QRegularExpression time(QStringLiteral(R"(\n\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)"));
    const QRegularExpressionMatch event = time.match(QString::fromLatin1(bytes));
    const qsizetype end = event.hasMatch() ? event.capturedStart() : bytes.indexOf('\n');
    return end + 1;
}

QByteArray sizeText(qint64 bytes)
{
    constexpr qint64 mebibyte = 1024 * 1024;
    return bytes % mebibyte == 0 ? QByteArray::number(bytes / mebibyte) + " MiB"
                                 : QByteArray::number(bytes) + " bytes";
}

} // namespace

// Logs hold device addresses, replies and errors: only their owner reads them.
void AppFileLogOutput::open()
{
    owner_only::makePath(QFileInfo(_file.fileName()).absolutePath());
    const auto mode =
        QIODevice::WriteOnly | (_mode == Mode::append ? QIODevice::Append : QIODevice::Truncate);
    // A file made by an earlier version may be readable by others: it is narrowed too.
    if (!_file.open(mode, owner_only::filePermissions) || !_file.setPermissions(owner_only::filePermissions))
        fail("open", _file.errorString());
    _size = _file.size();
}

void AppFileLogOutput::output(const LogEvent &event)
{
    if (!_file.isOpen())
        return;
    if (_file.write(event.text) != event.text.size())
        fail("write", _file.errorString());
    _size += event.text.size();
    if (_size > _limit)
        dropOldest();
}

void AppFileLogOutput::flush()
{
    if (_file.isOpen() && !_file.flush())
        fail("write", _file.errorString());
}

void AppFileLogOutput::dropOldest()
{
    flush();
    const QString path = _file.fileName();
    QFile whole(path);
    if (!whole.open(QIODevice::ReadOnly))
        fail("read", whole.errorString());
    const qint64 kept = _limit / 2;
    // The first event that begins in the newest half: the file goes on from there.
    const qint64 from = whole.size() - kept - 1;
    whole.seek(from);
    whole.seek(from + lineStart(whole.read(64 * 1024)));

    const QByteArray note = AppLogPrinter::formatLocalTime(std::chrono::system_clock::now()).toUtf8() +
                            "[I]The oldest lines of this log were dropped: a log file is kept within " +
                            sizeText(_limit) + ".\n";
    try {
        FileWriter shortened(path, FileWriter::ownFile);
        shortened.write(note);
        while (!whole.atEnd())
            shortened.write(whole.read(1024 * 1024));
        shortened.finish();
    } catch (const FileWriter::Unwritable &error) {
        fail("write", QString::fromUtf8(error.what()));
    }
    _file.close();
    if (!_file.open(QIODevice::WriteOnly | QIODevice::Append, owner_only::filePermissions))
        fail("open", _file.errorString());
    _size = _file.size();
}

void AppFileLogOutput::fail(const char *what, const QString &reason) const
{
    throw std::runtime_error(
        QStringLiteral("cannot %1 %2: %3").arg(QLatin1String(what), _file.fileName(), reason).toStdString());
}
