#pragma once

#include "services/logging_service/app_memory_log_output.h"

#include <QAbstractListModel>
#include <deque>
#include <memory>

// The lines of the logs panel: the events of the memory ring that pass the level and tag
// filters, oldest first. It follows the ring by what came and went since it last looked
// (rows added at the end, rows dropped at the front), so a busy log costs per new line, not
// per line shown; only a change of filter or of ring rebuilds it whole.
class AppLogsModel : public QAbstractListModel {
    Q_OBJECT

public:
    struct Sync {
        int dropped = 0; // rows removed at the front
        int added = 0;   // rows appended
        bool reset = false;
    };

    explicit AppLogsModel(QObject *parent = nullptr);

    // Shown when its level is at least `level` and, when tags are given, it has one of them.
    static bool passes(const LogEvent &event, LogLevel level, const QStringList &tags);

    void setRing(std::shared_ptr<AppMemoryLogOutput> ring);
    const std::shared_ptr<AppMemoryLogOutput> &ring() const { return _ring; }
    void setFilter(LogLevel level, QStringList tags);

    // Brings the rows up to date with the ring.
    Sync sync();

    const LogEvent &event(int row) const { return _rows[size_t(row)].event; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    struct Row {
        quint64 number; // the event's number in the ring's whole history
        LogEvent event;
    };
    void rebuild();

    std::shared_ptr<AppMemoryLogOutput> _ring;
    std::deque<Row> _rows;
    quint64 _seen = 0; // ring events looked at
    LogLevel _level = LogLevel::all;
    QStringList _tags;
};
