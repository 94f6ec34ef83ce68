#pragma once

#include "models/common/ordering_direction_enum.h"
#include "models/miner/miner_field_enum.h"
#include "theme/ui_theme.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class MinerFields;
class MinerListController;

namespace list_menu {
class DirectionChoice;
}

// The fields that split `devices` into two groups or more, in the enum's order: each field the
// list can group by whose raw values (an absent value counting as one) are not all the same.
std::vector<MinerFieldEnum> groupingOffer(const std::vector<const MinerFields *> &devices);
// The devices the offer is made over: every device of the group while the list is neither
// filtered nor isolated (a search does not count), else the rows shown.
std::vector<const MinerFields *> groupingSource(const MinerListController &list);

// The choice of the field the list is grouped by and of the groups' order. The fields on offer
// are worked out at opening; that first offer decides between rows and the empty box. A field
// pick closes the popover; a direction pick stays open and regroups a grouped list at once,
// else it is kept for the field picked next.
class MinerListGroupingMenu : public QWidget {
    Q_OBJECT

public:
    // `back`, when given, leads out of the menu (it is a page of another).
    MinerListGroupingMenu(MinerListController &list, std::function<void()> close, std::function<void()> back,
                          UiThemePtr theme, QWidget *parent = nullptr);

private:
    void pickField(MinerFieldEnum field);
    void pickDirection(OrderingDirectionEnum direction);
    void markDirection();

    QPointer<MinerListController> _list;
    std::function<void()> _close;
    OrderingDirectionEnum _pending;
    list_menu::DirectionChoice *_directions;
};
