#pragma once

#include "screens/common/rows_list/app_row_cell.h"
#include "screens/controllers/app_controller.h"

#include <QAbstractListModel>
#include <QHash>

// The rows of a rows list: an item per row, its key and, built on demand for the rows that are
// laid out, what the row shows. The item type is the subclass's.
class AppRowsListModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // A row's identity, which its state in the view follows when the rows are re-ordered.
    virtual QString key(int row) const = 0;
    virtual AppRowContent content(int row, const UiTheme &theme) const = 0;

    QVariant data(const QModelIndex &index, int role) const override;
};

// The rows of items of type T, controllers that notify their changes (`AppChangeNotifier`): a
// notification repaints that item's row only. The list does not own its items.
template <typename T>
class AppRowsListItems : public AppRowsListModel {
public:
    using KeyOf = std::function<QString(const T &)>;

    AppRowsListItems(RowBuildInfo<T> buildInfo, KeyOf keyOf, QObject *parent = nullptr)
        : AppRowsListModel(parent), _buildInfo(std::move(buildInfo)), _keyOf(std::move(keyOf))
    { }

    // The items to show, in order.
    void setItems(std::vector<T *> items)
    {
        beginResetModel();
        for (const auto &connection : _connections)
            disconnect(connection);
        _connections.clear();
        _items = std::move(items);
        _rows.clear();
        for (int row = 0; row < static_cast<int>(_items.size()); ++row) {
            T *item = _items[row];
            _rows.insert(item, row);
            _connections.push_back(connect(static_cast<AppChangeNotifier *>(item),
                                           &AppChangeNotifier::changed, this,
                                           [this, item] { itemChanged(item); }));
        }
        endResetModel();
    }
    const std::vector<T *> &items() const { return _items; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(_items.size());
    }
    QString key(int row) const override { return _keyOf(*_items[row]); }
    AppRowContent content(int row, const UiTheme &theme) const override
    {
        T &item = *_items[row];
        AppRowContent content;
        if (_buildInfo.rowContainerBuilder)
            content.container = _buildInfo.rowContainerBuilder(theme, item, row);
        if (_buildInfo.headerCellBuilder)
            content.header = _buildInfo.headerCellBuilder(theme, item);
        if (_buildInfo.valueDescriptionsBuilder)
            content.values = _buildInfo.valueDescriptionsBuilder(theme, item);
        if (_buildInfo.footerCellBuilder)
            content.footer = _buildInfo.footerCellBuilder(theme, item);
        if (_buildInfo.animating)
            content.animating = _buildInfo.animating(item);
        return content;
    }

private:
    void itemChanged(T *item)
    {
        const int row = _rows.value(item, -1);
        if (row >= 0)
            emit dataChanged(index(row), index(row));
    }

    RowBuildInfo<T> _buildInfo;
    KeyOf _keyOf;
    std::vector<T *> _items;
    QHash<T *, int> _rows;
    std::vector<QMetaObject::Connection> _connections;
};
