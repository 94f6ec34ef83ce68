#pragma once

#include "popover_button.h"
#include "theme/ui_theme.h"

#include <memory>

class MinersListLink;
class NetworkGroupController;
class NetworkGroupListController;
class QWidget;

// The menus of the groups screen, built at each opening.
namespace network_groups_menus {

// A card's menu: the autoscan switch, export, rescan or stop (fixed when the menu opens),
// edit and remove. With `minersList` it is the miners list's variant: the rescan goes to the
// list, and removing the group also closes the list.
QWidget *groupListMenuBuilder(const std::shared_ptr<NetworkGroupController> &group,
                              MinersListLink *minersList, const PopoverMenuContentBuilderParams &params,
                              UiThemePtr theme);
// The header's menu: import, export, clear statistics, remove all.
QWidget *groupsListMenuBuilder(NetworkGroupListController &list,
                               const PopoverMenuContentBuilderParams &params, UiThemePtr theme);
// The refresh figure's menu: the pause between statistics passes.
QWidget *refreshListDurationMenuBuilder(NetworkGroupListController &list,
                                        const PopoverMenuContentBuilderParams &params, UiThemePtr theme);

} // namespace network_groups_menus
