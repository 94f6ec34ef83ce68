/*
 * Turns the ring's events into list rows, filtered by level and tags. Each event has a running
 * number, the count of events before it in the ring's history, and sync() compares these numbers
 * to find what left and what is new. setRing() and setFilter() go through rebuild(), which clears
 * the rows and has sync() fill them again.
 */
#include "screens/common/app_screen/logs/app_logs_model.h"

#include "screens/common/app_screen/logs/app_log_entry.h"

AppLogsModel::AppLogsModel(QObject *parent) : QAbstractListModel(parent) { }

bool AppLogsModel::passes(const LogEvent &event, LogLevel level, const QStringList &tags)
{
    // Relies on the levels being declared in rising order. With warning and net chosen, an error
    // tagged net passes; an info tagged net or an untagged error does not.
    if (event.level < level)
        return false;
    if (tags.isEmpty())
        return true;
    return std::any_of(event.message.tags.begin(), event.message.tags.end(),
                       [&](const QString &tag) { return tags.contains(tag); });
}

void AppLogsModel::setRing(std::shared_ptr<AppMemoryLogOutput> ring)
{
    if (ring == _ring)
        return;
    _ring = std::move(ring);
    rebuild();
}

void AppLogsModel::setFilter(LogLevel level, QStringList tags)
{
    _level = level;
    _tags = std::move(tags);
    rebuild();
}

void AppLogsModel::rebuild()
{
    beginResetModel();
    _rows.clear();
    // Starts at the oldest event still held, so that sync() reads the whole ring: at 1000 with
    // 1200 in total and 200 held.
    _seen = _ring ? _ring->total() - _ring->events().size() : 0;
    endResetModel();
    sync();
}

AppLogsModel::Sync AppLogsModel::sync()
{
    Sync result;
    if (!_ring)
        return result;
    const auto &events = _ring->events();
    const quint64 total = _ring->total();
    // If _seen is 1000, total 1210 and 200 events are held, oldest is 1010: rows numbered below
    // 1010 go, and reading starts at index 0, passing over 1000 to 1009.
    const quint64 oldest = total - events.size();

    // Rows of events that have left the ring go from the front.
    size_t dropped = 0;
    while (dropped < _rows.size() && _rows[dropped].number < oldest)
        ++dropped;
    if (dropped > 0) {
        beginRemoveRows({}, 0, int(dropped) - 1);
        _rows.erase(_rows.begin(), _rows.begin() + qsizetype(dropped));
        endRemoveRows();
        result.dropped = int(dropped);
    }

    // Events that came and went between two looks are skipped.
    quint64 next = std::max(_seen, oldest);
    // Gathered first, since beginInsertRows() must be told the range before the rows go in.
    std::vector<Row> added;
    for (; next < total; ++next) {
        const LogEvent &event = events[size_t(next - oldest)];
        if (passes(event, _level, _tags))
            added.push_back({next, event});
    }
    _seen = total;
    if (!added.empty()) {
        const int first = int(_rows.size());
        beginInsertRows({}, first, first + int(added.size()) - 1);
        _rows.insert(_rows.end(), std::make_move_iterator(added.begin()),
                     std::make_move_iterator(added.end()));
        endInsertRows();
        result.added = int(added.size());
    }
    return result;
}

int AppLogsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant AppLogsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const LogEvent &shown = event(index.row());
    return shown.message.getTagsString() + AppLogEntry::messageText(shown);
}
