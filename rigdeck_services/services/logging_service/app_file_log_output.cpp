#include "services/logging_service/app_file_log_output.h"

#include "util/files/owner_only.h"

#include <QFileInfo>
#include <stdexcept>

// Logs hold device addresses, replies and errors: only their owner reads them.
void AppFileLogOutput::open()
{
    owner_only::makePath(QFileInfo(_file.fileName()).absolutePath());
    const auto mode =
        QIODevice::WriteOnly | (_mode == Mode::append ? QIODevice::Append : QIODevice::Truncate);
    // A file made by an earlier version may be readable by others: it is narrowed too.
    if (!_file.open(mode, owner_only::filePermissions) || !_file.setPermissions(owner_only::filePermissions))
        throw std::runtime_error(
            QStringLiteral("cannot open %1: %2").arg(_file.fileName(), _file.errorString()).toStdString());
}

void AppFileLogOutput::output(const LogEvent &event)
{
    if (!_file.isOpen())
        return;
    if (_file.write(event.text) != event.text.size())
        throw std::runtime_error(
            QStringLiteral("cannot write %1: %2").arg(_file.fileName(), _file.errorString()).toStdString());
}

void AppFileLogOutput::flush()
{
    if (_file.isOpen() && !_file.flush())
        throw std::runtime_error(
            QStringLiteral("cannot write %1: %2").arg(_file.fileName(), _file.errorString()).toStdString());
}
