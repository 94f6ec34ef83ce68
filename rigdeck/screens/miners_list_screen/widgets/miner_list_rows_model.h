#pragma once

#include "screens/common/rows_list/app_rows_list_model.h"
#include "screens/miners_list_screen/controllers/miner_rows.h"

#include <QPointer>
#include <memory>
#include <vector>

class MinerController;
class MinerListController;

// The device rows of a list view: the list's visible records in order, with row objects only for
// the rows in view, held while they are in view and listened to for their changes (a change
// repaints that row). A row asked for outside the view (a click's or a probe's) is the list's
// live row of that device, made for the asking when none lives.
class MinerListRowsModel : public AppRowsListModel {
public:
    MinerListRowsModel(MinerListController &list, RowBuildInfo<MinerController> buildInfo,
                       QObject *parent = nullptr);

    // The records to show, in order; shared with the list.
    void setRecords(std::shared_ptr<const MinerRows::Rows> records);
    const MinerRows::Rows &records() const { return *_records; }
    // The row object of a row.
    std::shared_ptr<MinerController> rowAt(int row) const;
    // The rows held because they are in view.
    int rowsInViewCount() const { return int(_inView.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QString key(int row) const override;
    AppRowContent content(int row, const UiTheme &theme) const override;
    void setRowsInView(int first, int last) override;

private:
    void releaseRowsInView();

    QPointer<MinerListController> _list;
    RowBuildInfo<MinerController> _buildInfo;
    std::shared_ptr<const MinerRows::Rows> _records = std::make_shared<const MinerRows::Rows>();
    struct Held {
        std::shared_ptr<MinerController> row;
        QMetaObject::Connection listener;
    };
    // The rows from `_first` on that are in view, with their listeners.
    std::vector<Held> _inView;
    int _first = 0;
};
