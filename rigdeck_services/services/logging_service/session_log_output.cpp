#include "services/logging_service/session_log_output.h"

#include <QDir>

SessionLogOutput::SessionLogOutput(QString fileName, QString folder, LogLevel level)
    : _fileName(std::move(fileName)), _folder(std::move(folder)), _level(level)
{ }

void SessionLogOutput::open()
{
    if (_file || _level == LogLevel::off || _folder.isEmpty())
        return;
    _file.emplace(QDir(_folder).filePath(_fileName), AppFileLogOutput::Mode::append);
    try {
        _file->open();
    } catch (const std::exception &error) {
        reportLogOutputFailure("open", error);
        _file.reset();
    }
}

// Also before the file opens: the events logged meanwhile are queued for it.
bool SessionLogOutput::accepts(LogLevel level) const
{
    return _level != LogLevel::off && !_folder.isEmpty() && level >= _level;
}

void SessionLogOutput::output(const LogEvent &event)
{
    if (_file && event.level >= _level)
        _file->output(event);
}

void SessionLogOutput::flush()
{
    if (_file)
        _file->flush();
}

void SessionLogOutput::close()
{
    if (_file)
        _file->close();
    _file.reset();
}

void SessionLogOutput::retarget(const QString &folder, LogLevel level)
{
    if (folder != _folder || level == LogLevel::off)
        close();
    _folder = folder;
    _level = level;
    open();
}
