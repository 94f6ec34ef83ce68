#pragma once

#include "app_dto/ui_dialog_constants/miner_list_view_enums.h"
#include "popover_button.h"
#include "theme/ui_theme.h"
#include "util/streams/stream_subject.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class MenuPageHost;
class MinerListController;
class UiMenuListItem;

namespace list_menu {
class ChoiceRow;
}

// The view popover's pages, in this order; it opens on the root.
enum class ViewMenuPage { root, sort, grouping, columns, cellSize };

// The view popover: the root page and, behind it, the sort, grouping, columns and cell size
// pages, each leading back to the root.
QWidget *minerListViewMenu(MinerListController &list, const PopoverMenuContentBuilderParams &params,
                           UiThemePtr theme);

// The root page: the view type, then the data mode (the overview mode in the overview), then
// the rows into the other pages (the cell size in the overview, else the columns). Its marks
// and the rows that depend on the view type change in place; no row closes the popover.
class MinerListViewRootPage : public QWidget {
    Q_OBJECT

public:
    MinerListViewRootPage(MinerListController &list, std::function<void(ViewMenuPage)> open, UiThemePtr theme,
                          QWidget *parent = nullptr);

private:
    void follow();

    QPointer<MinerListController> _list;
    std::vector<std::pair<MinerListViewTypeEnum, list_menu::ChoiceRow *>> _types;
    std::vector<std::pair<MinerListViewModeEnum, list_menu::ChoiceRow *>> _modes;
    std::vector<std::pair<MinerListOverviewModeEnum, list_menu::ChoiceRow *>> _overviewModes;
    UiMenuListItem *_columns;
    UiMenuListItem *_cellSize;
    std::vector<Subscription> _subscriptions;
};

// The choice of the overview's cell size; with `back` it is a page of the view popover.
class MinerListOverviewSizeMenu : public QWidget {
    Q_OBJECT

public:
    MinerListOverviewSizeMenu(MinerListController &list, std::function<void()> back, UiThemePtr theme,
                              QWidget *parent = nullptr);

private:
    std::vector<std::pair<MinerListOverviewSizeEnum, list_menu::ChoiceRow *>> _sizes;
    Subscription _subscription;
};
