#pragma once

#include "app_dto/ui_dialog_constants/miner_list_view_enums.h"
#include "runtime/device_ip_address.h"
#include "screens/common/rows_list/app_rows_list_view.h"
#include "screens/common/widgets/scroll_actions.h"
#include "screens/miners_list_screen/widgets/miner_list_cell_host.h"
#include "support/ui_themed_widget.h"
#include "util/streams/stream_subject.h"

#include <QPointer>
#include <memory>

class MinerController;
class MinerListController;
class MinerListRowsModel;
class MinerListTooltipCard;
class QVBoxLayout;
struct MinersGroup;

// The device list in its current view type: one painted rows list (no widget per row, cell
// or tile) over the visible rows of the list controller, group by group with a header per
// group while the list is grouped, a column title row in the compact view, and a grid of
// tiles in the overview. A change of view type builds a new list; view mode, overview mode and
// size rebuild its rows; a row repaints alone when its controller notifies.
class MinerList : public UiThemedWidget, public MinerListCellHost {
    Q_OBJECT

public:
    explicit MinerList(MinerListController &list, QWidget *parent = nullptr);
    ~MinerList() override;

    AppRowsListView *rows() const { return _rows; }
    // The rows it shows; none before its theme.
    MinerListRowsModel *rowsModel() const { return _model; }
    MinerListViewTypeEnum viewType() const { return _type; }
    // Scrolls the list so that the group's header stands at its top, over 300 ms.
    void jumpToGroup(const MinersGroup &group);
    MinerListTooltipCard *tooltipCard() const { return _card; }
    // The keyboard's scrolling of the list shown now.
    void scroll(ScrollAction::Kind kind, ScrollDirection direction);

    void openMenu(const QRectF &anchor, MenuBuilder builder) override;
    QWidget *dialogContext() override { return this; }

protected:
    void themeChanged() override;

private:
    void buildView();
    void retire(AppRowsListView *rows);
    void refreshRows();
    void rowHovered(const QString &key, const QRectF &rect);
    void syncScroll();

    MinerListController &_list;
    QVBoxLayout *_column;
    AppRowsListView *_rows = nullptr;
    MinerListRowsModel *_model = nullptr;
    MinerListViewTypeEnum _type = MinerListViewTypeEnum::normal;
    // The columns the rows show; a tick in the columns menu changes them without a new view.
    std::vector<MinerFieldEnum> _fields;
    std::vector<Subscription> _subscriptions;
    QPointer<QWidget> _menuAnchor;
    MinerListTooltipCard *_card = nullptr;
    std::map<ScrollAction::Kind, QPointer<ScrollAction>> _scrollActions;
    bool _syncing = false;
};
