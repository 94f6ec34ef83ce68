/*
 * Serves device rows to a list view from a shared vector of records, keeping row objects or update
 * subscriptions just for the span the view reports as visible. That span is _first plus _inView:
 * setRowsInView moves it, hold fills an entry, and a change heard through an entry is passed on as
 * dataChanged for its row. Which kind of build info the constructor got decides whether content
 * works from the record or from a row object. New records empty the span, so changes are heard
 * again once the view next calls setRowsInView.
 */
#include "screens/miners_list_screen/widgets/miner_list_rows_model.h"

#include "models/miner/miner.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"

MinerListRowsModel::MinerListRowsModel(MinerListController &list, RowBuildInfo<MinerController> buildInfo,
                                       QObject *parent)
    : AppRowsListModel(parent), _list(&list), _buildInfo(std::move(buildInfo))
{ }

MinerListRowsModel::MinerListRowsModel(MinerListController &list, RecordBuildInfo buildInfo, QObject *parent)
    : AppRowsListModel(parent), _list(&list), _buildInfo(std::move(buildInfo))
{ }

void MinerListRowsModel::setRecords(std::shared_ptr<const MinerRows::Rows> records)
{
    beginResetModel();
    // Listeners carry row numbers, and a number can mean another device once the records change,
    // so they go before the swap.
    releaseRowsInView();
    // A null argument becomes an empty list, which lets the other methods dereference _records
    // unchecked.
    _records = records ? std::move(records) : std::make_shared<const MinerRows::Rows>();
    endResetModel();
}

std::shared_ptr<MinerController> MinerListRowsModel::rowAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    // With _first at 40, row 42 is read from _inView[2]. Rows built from records have no object
    // there and fall through to the list.
    if (row >= _first && row < _first + int(_inView.size()) && _inView[std::size_t(row - _first)].row)
        return _inView[std::size_t(row - _first)].row;
    return _list ? _list->row((*_records)[std::size_t(row)]) : nullptr;
}

int MinerListRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_records->size());
}

QString MinerListRowsModel::key(int row) const
{
    return (*_records)[std::size_t(row)]->ip().toString();
}

AppRowContent MinerListRowsModel::content(int row, const UiTheme &theme) const
{
    if (const auto *records = std::get_if<RecordBuildInfo>(&_buildInfo))
        return buildRowContent(*records, theme, (*_records)[std::size_t(row)], row);
    const auto held = rowAt(row);
    return held ? buildRowContent(std::get<RowBuildInfo<MinerController>>(_buildInfo), theme, *held, row)
                : AppRowContent();
}

void MinerListRowsModel::setRowsInView(int first, int last)
{
    first = std::max(first, 0);
    // A span past the end is cut: rows 8 to 14 of 10 become 8 to 9.
    last = std::min(last, rowCount() - 1);
    if (first == _first && std::max(0, last - first + 1) == int(_inView.size()))
        return;
    // The rows that stay in view keep their objects and listeners: a scroll makes, listens to
    // and lets go of only the rows that come and go.
    std::vector<Held> rows;
    rows.reserve(std::size_t(std::max(0, last - first + 1)));
    for (int row = first; row <= last; ++row) {
        // Going from rows 10-19 to 13-22 takes over 13-19 and holds 20-22 anew; releaseRowsInView
        // then drops 10-12. It has to run after this loop, which still reads the old _inView and
        // _first.
        if (row >= _first && row < _first + int(_inView.size())) {
            rows.push_back(std::move(_inView[std::size_t(row - _first)]));
            continue;
        }
        rows.push_back(hold(row));
    }
    releaseRowsInView();
    _inView = std::move(rows);
    _first = first;
}

MinerListRowsModel::Held MinerListRowsModel::hold(int row)
{
    Held held;
    if (std::holds_alternative<RecordBuildInfo>(_buildInfo)) {
        _subscribing = true;
        held.updates = (*_records)[std::size_t(row)]->lastUpdate().listen([this, row](const QDateTime &) {
            if (!_subscribing)
                emit dataChanged(index(row), index(row));
        });
        _subscribing = false;
    } else if ((held.row = rowAt(row))) {
        held.listener = connect(held.row.get(), &AppChangeNotifier::changed, this,
                                [this, row] { emit dataChanged(index(row), index(row)); });
    }
    return held;
}

void MinerListRowsModel::releaseRowsInView()
{
    for (Held &held : _inView) {
        // A row only this model holds goes with its listener: asked to disconnect first, it
        // would look on the next turn whether anyone still listens, for each of the rows a
        // scroll lets go of.
        if (held.row.use_count() == 1)
            held.row.reset();
        else if (held.row)
            disconnect(held.listener); // none for a row taken over
    }
    _inView.clear();
    _first = 0;
}
