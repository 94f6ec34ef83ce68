#pragma once

#include "app_infrastructure/app_controller.h"
#include "screens/common/rows_list/app_row_cell.h"

#include <QAbstractListModel>
#include <algorithm>

// The rows of a rows list: an item per row, its key and, built on demand for the rows that are
// laid out, what the row shows. The item type is the subclass's.
class AppRowsListModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // A row's identity, which its state in the view follows when the rows are re-ordered.
    virtual QString key(int row) const = 0;
    virtual AppRowContent content(int row, const UiTheme &theme) const = 0;
    // The rows the view shows now, with those it has ready around them (none when `last` <
    // `first`): only their changes need to reach it. The view says so each time they move.
    virtual void setRowsInView(int first, int last)
    {
        Q_UNUSED(first);
        Q_UNUSED(last);
    }

    QVariant data(const QModelIndex &index, int role) const override;
};

// The rows of items of type T, controllers that notify their changes (`AppChangeNotifier`): a
// notification of an item in view repaints that item's row only. Only the items in view are
// listened to, so that a list of a hundred thousand items costs no more to set or to drop
// than its vector. The list does not own its items.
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
        stopWatching();
        _items = std::move(items);
        endResetModel();
    }
    void setRowsInView(int first, int last) override
    {
        first = std::max(first, 0);
        last = std::min(last, static_cast<int>(_items.size()) - 1);
        if (first == _watchedFirst && last == _watchedLast)
            return;
        stopWatching();
        for (int row = first; row <= last; ++row)
            _connections.push_back(connect(static_cast<AppChangeNotifier *>(_items[row]),
                                           &AppChangeNotifier::changed, this,
                                           [this, row] { emit dataChanged(index(row), index(row)); }));
        _watchedFirst = first;
        _watchedLast = last;
    }
    const std::vector<T *> &items() const { return _items; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(_items.size());
    }
    QString key(int row) const override { return _keyOf(*_items[row]); }
    AppRowContent content(int row, const UiTheme &theme) const override
    {
        return buildRowContent(_buildInfo, theme, *_items[row], row);
    }

private:
    void stopWatching()
    {
        for (const auto &connection : _connections)
            disconnect(connection);
        _connections.clear();
        _watchedFirst = 0;
        _watchedLast = -1;
    }

    RowBuildInfo<T> _buildInfo;
    KeyOf _keyOf;
    std::vector<T *> _items;
    // The items in view, listened to.
    std::vector<QMetaObject::Connection> _connections;
    int _watchedFirst = 0;
    int _watchedLast = -1;
};
