#pragma once

#include "runtime/logging/log_level.h"
#include "runtime/logging/log_output.h"
#include "services/logging_service/app_file_log_output.h"

#include <QString>
#include <optional>

// A logging session's own file: in the log folder, named after the session's start, taking the
// events at or above its level; none while the level is off or the folder unknown. New logging
// settings move it while the session runs: the file in the old folder ends there, and the
// session goes on in a file of the same name in the new one (appended to, so that a move back
// keeps the file whole). A file that cannot be opened is reported on the standard output, and
// the output waits for other settings rather than leaving the logger.
class SessionLogOutput : public LogOutput {
public:
    SessionLogOutput(QString fileName, QString folder, LogLevel level);

    void open() override;
    bool accepts(LogLevel level) const override;
    void output(const LogEvent &event) override;
    void flush() override;
    void close() override;

    // Takes the folder and level of new settings; on the log writer's thread, like the rest.
    void retarget(const QString &folder, LogLevel level);

private:
    QString _fileName;
    QString _folder;
    LogLevel _level;
    std::optional<AppFileLogOutput> _file;
};
