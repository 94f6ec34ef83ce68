#pragma once

#include "models/miner/miner_field_enum.h"
#include "popover_button.h"
#include "theme/ui_theme.h"

#include <QString>
#include <functional>
#include <optional>

class MinerListController;
struct MinersGroup;

// How a group's row names it: the grouping field's text on the group's first device ("--"
// without its row); grouped by range, the range's name with its addresses under it.
struct GroupRowTitle {
    QString title;
    std::optional<QString> addresses;
};
GroupRowTitle groupRowTitle(const MinerListController &list, MinerFieldEnum field, const MinersGroup &group);

// The list's groups, each with its totals; picking one closes the popover, then calls `jump`
// with it. Empty when the list is not grouped.
QWidget *minerListGroupMenu(MinerListController &list, std::function<void(const MinersGroup &)> jump,
                            const PopoverMenuContentBuilderParams &params, UiThemePtr theme);
