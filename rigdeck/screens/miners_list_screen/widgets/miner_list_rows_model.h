#pragma once

#include "screens/common/rows_list/app_rows_list_model.h"
#include "screens/miners_list_screen/controllers/miner_rows.h"
#include "util/streams/stream_subject.h"

#include <QPointer>
#include <memory>
#include <variant>
#include <vector>

class MinerController;
class MinerListController;

// The device rows of a list view: the list's visible records in order, with row objects only for
// the rows in view, held while they are in view and listened to for their changes (a change
// repaints that row). A row asked for outside the view (a click's or a probe's) is the list's
// live row of that device, made for the asking when none lives.
//
// Rows built from their records alone (the overview's tiles, thousands in view) hold no row
// object while in view: only their records' updates are listened to, and the list repaints
// them on a change of the selection. A page of tiles scrolled into view then makes no row
// objects, whose making, listening and letting go took most of such a frame.
class MinerListRowsModel : public AppRowsListModel {
public:
    using RecordBuildInfo = RowBuildInfo<const std::shared_ptr<Miner>>;

    MinerListRowsModel(MinerListController &list, RowBuildInfo<MinerController> buildInfo,
                       QObject *parent = nullptr);
    MinerListRowsModel(MinerListController &list, RecordBuildInfo buildInfo, QObject *parent = nullptr);

    // The records to show, in order; shared with the list.
    void setRecords(std::shared_ptr<const MinerRows::Rows> records);
    const MinerRows::Rows &records() const { return *_records; }
    // The row object of a row.
    std::shared_ptr<MinerController> rowAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QString key(int row) const override;
    AppRowContent content(int row, const UiTheme &theme) const override;
    void setRowsInView(int first, int last) override;

private:
    void releaseRowsInView();

    // What a row in view holds: its row object and a listener to it, or (rows built from their
    // records) a listener to its record's updates.
    struct Held {
        std::shared_ptr<MinerController> row;
        QMetaObject::Connection listener;
        Subscription updates;
    };
    Held hold(int row);

    QPointer<MinerListController> _list;
    std::variant<RowBuildInfo<MinerController>, RecordBuildInfo> _buildInfo;
    std::shared_ptr<const MinerRows::Rows> _records = std::make_shared<const MinerRows::Rows>();
    // The rows from `_first` on that are in view, with their listeners.
    std::vector<Held> _inView;
    int _first = 0;
    // Set while a record's listener is added: the current value it is handed then is no news.
    bool _subscribing = false;
};
