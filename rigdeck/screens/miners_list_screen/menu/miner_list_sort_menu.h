#pragma once

#include "app_dto/ui_dialog_constants/miner_list_view_enums.h"
#include "models/common/ordering_direction_enum.h"
#include "services/miners_service/list_modifiers/miner_list_modifiers.h"
#include "theme/ui_theme.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class MinerListController;
class QVBoxLayout;

namespace list_menu {
class DirectionChoice;
}

// The field and direction the list is sorted by: the first entry of the ordering, (`ip`,
// ascending) for a list without one, which is how the list is sorted then.
std::pair<MinerFieldEnum, OrderingDirectionEnum>
currentOrdering(const MinerListModifiers::Directions &ordering);

// The choice of the one field the list is sorted by and of the direction. A field pick closes
// the popover (changing the ordering only for another field, keeping the direction); a direction
// pick stays open. The fields stand on a top page and on one page per field group.
class MinerListSortMenu : public QWidget {
    Q_OBJECT

public:
    // `back`, when given, leads out of the top page (the menu is a page of another).
    MinerListSortMenu(MinerListController &list, std::function<void()> close, std::function<void()> back,
                      UiThemePtr theme, QWidget *parent = nullptr);

    std::optional<MinerFieldGroupEnum> openGroup() const { return _group; }

private:
    void showGroup(std::optional<MinerFieldGroupEnum> group);
    void pickField(MinerFieldEnum field);
    void pickDirection(OrderingDirectionEnum direction);
    void markDirection();

    QPointer<MinerListController> _list;
    std::function<void()> _close;
    std::function<void()> _back;
    UiThemePtr _theme;
    std::optional<MinerFieldGroupEnum> _group;
    QVBoxLayout *_layout;
    QWidget *_page = nullptr;
    list_menu::DirectionChoice *_directions = nullptr;
};
