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
    const auto held = rowAt(row);
    return held ? buildRowContent(_buildInfo, theme, *held, row) : AppRowContent();
}

void MinerListRowsModel::setRowsInView(int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, rowCount() - 1);
    if (first == _first && std::max(0, last - first + 1) == int(_inView.size()))
        return;
    // The rows that stay in view keep their objects and listeners: a scroll makes, listens to
    // and lets go of only the rows that come and go.
    std::vector<Held> rows;
    rows.reserve(std::size_t(std::max(0, last - first + 1)));
    for (int row = first; row <= last; ++row) {
        if (row >= _first && row < _first + int(_inView.size())) {
            rows.push_back(std::move(_inView[std::size_t(row - _first)]));
            continue;
        }
        Held held{rowAt(row), {}};
        if (held.row)
            held.listener = connect(held.row.get(), &AppChangeNotifier::changed, this,
                                    [this, row] { emit dataChanged(index(row), index(row)); });
        rows.push_back(std::move(held));
    }
    releaseRowsInView();
    _inView = std::move(rows);
    _first = first;
}

void MinerListRowsModel::releaseRowsInView()
{
    for (Held &held : _inView) {
        // A row only this model holds goes with its listener: asked to disconnect first, it
        // would look on the next turn whether anyone still listens, for each of the hundreds
        // of rows a scrolled overview lets go of.
        if (held.row.use_count() == 1)
            held.row.reset();
        else
            disconnect(held.listener); // none for a row taken over
    }
    _inView.clear();
    _first = 0;
}
