#pragma once

#include "services/logging_service/log_output.h"

#include <QFile>

// Writes each event's lines, joined and ended by line feeds, to a UTF-8 file that only its
// owner may read (missing folders are made so too). The file is flushed after every event,
// so that a crash or an export of the running session's log misses nothing.
class AppFileLogOutput : public LogOutput {
public:
    enum class Mode { append, truncate };

    AppFileLogOutput(QString path, Mode mode) : _file(std::move(path)), _mode(mode) { }

    void open() override;
    void output(const LogEvent &event) override;
    void close() override { _file.close(); }

private:
    QFile _file;
    Mode _mode;
};
