#pragma once

#include "runtime/logging/log_output.h"

#include <QFile>

// Writes each event's lines, joined and ended by line feeds, to a UTF-8 file that only its
// owner may read (missing folders are made so too). The file is flushed on `flush`, which the
// log writer calls after every batch of events it took, and on close.
//
// The file never grows past its limit, however long the session: once an event takes it past,
// its oldest part goes, and it goes on from the first event of its newest half, under a line
// that says what was dropped. The shortened file replaces the whole one by a rename, so that a
// reader or a crash always finds one whole file.
class AppFileLogOutput : public LogOutput {
public:
    enum class Mode { append, truncate };
    static constexpr qint64 defaultLimit = 64LL * 1024 * 1024;

    AppFileLogOutput(QString path, Mode mode, qint64 limit = defaultLimit)
        : _file(std::move(path)), _mode(mode), _limit(limit)
    { }

    void open() override;
    void output(const LogEvent &event) override;
    void flush() override;
    void close() override { _file.close(); }

private:
    void dropOldest();
    [[noreturn]] void fail(const char *what, const QString &reason) const;

    QFile _file;
    Mode _mode;
    qint64 _limit;
    qint64 _size = 0;
};
