#include "services/logging_service/app_file_log_output.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

void AppFileLogOutput::open()
{
    QDir().mkpath(QFileInfo(_file.fileName()).absolutePath());
    const auto mode =
        QIODevice::WriteOnly | (_mode == Mode::append ? QIODevice::Append : QIODevice::Truncate);
    if (!_file.open(mode))
        throw std::runtime_error(
            QStringLiteral("cannot open %1: %2").arg(_file.fileName(), _file.errorString()).toStdString());
}

void AppFileLogOutput::output(const LogEvent &event)
{
    if (!_file.isOpen())
        return;
    const QByteArray bytes = (event.lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    if (_file.write(bytes) != bytes.size() || !_file.flush())
        throw std::runtime_error(
            QStringLiteral("cannot write %1: %2").arg(_file.fileName(), _file.errorString()).toStdString());
}
