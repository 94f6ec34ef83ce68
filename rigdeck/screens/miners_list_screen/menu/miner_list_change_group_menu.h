#pragma once

#include "popover_button.h"
#include "theme/ui_theme.h"

class MinerListController;
class QWidget;

// The header's menu of network groups: every group of the groups screen in its order (the open
// one too, unmarked), each by its shortened name over its description. Picking one closes the
// menu and shows that group in the list; picking the open one changes nothing.
namespace miner_list_change_group_menu {

QWidget *build(MinerListController &list, const PopoverMenuContentBuilderParams &params, UiThemePtr theme);

} // namespace miner_list_change_group_menu
