#pragma once

#include "runtime/logging/log_output.h"

#include <QFile>

// Writes each event's lines, joined and ended by line feeds, to a UTF-8 file that only its
// owner may read (missing folders are made so too). The file is flushed on `flush`, which the
// log writer calls after every batch of events it took, and on close.
class AppFileLogOutput : public LogOutput {
public:
    enum class Mode { append, truncate };

    AppFileLogOutput(QString path, Mode mode) : _file(std::move(path)), _mode(mode) { }

    void open() override;
    void output(const LogEvent &event) override;
    void flush() override;
    void close() override { _file.close(); }

private:
    QFile _file;
    Mode _mode;
};
