#include "screens/miners_list_screen/widgets/miner_list_rows_model.h"

#include "models/miner/miner.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"

MinerListRowsModel::MinerListRowsModel(MinerListController &list, RowBuildInfo<MinerController> buildInfo,
                                       QObject *parent)
    : AppRowsListModel(parent), _list(&list), _buildInfo(std::move(buildInfo))
{ }

void MinerListRowsModel::setRecords(std::shared_ptr<const MinerRows::Rows> records)
{
    beginResetModel();
    releaseRowsInView();
    _records = records ? std::move(records) : std::make_shared<const MinerRows::Rows>();
    endResetModel();
}

std::shared_ptr<MinerController> MinerListRowsModel::rowAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    if (row >= _first && row < _first + int(_inView.size()))
        return _inView[std::size_t(row - _first)];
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
    const auto held = rowAt(row);
    return held ? buildRowContent(_buildInfo, theme, *held, row) : AppRowContent();
}

void MinerListRowsModel::setRowsInView(int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, rowCount() - 1);
    if (first == _first && std::max(0, last - first + 1) == int(_inView.size()))
        return;
    // The rows that stay in view are taken over before the others are let go.
    std::vector<std::shared_ptr<MinerController>> rows;
    for (int row = first; row <= last; ++row)
        rows.push_back(rowAt(row));
    releaseRowsInView();
    _inView = std::move(rows);
    _first = first;
    for (int row = first; row <= last; ++row)
        if (const auto &held = _inView[std::size_t(row - first)])
            _connections.push_back(connect(held.get(), &AppChangeNotifier::changed, this,
                                           [this, row] { emit dataChanged(index(row), index(row)); }));
}

void MinerListRowsModel::releaseRowsInView()
{
    for (const auto &connection : _connections)
        disconnect(connection);
    _connections.clear();
    _inView.clear();
    _first = 0;
}
