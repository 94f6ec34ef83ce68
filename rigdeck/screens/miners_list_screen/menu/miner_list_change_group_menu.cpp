/*
 * Builds a column with one tappable row per network group and hands it back inside the default
 * menu wrapper. The groups are read once, while building, so a menu already open does not follow
 * later changes; without a group list the column is empty. A tap closes the popover first and then
 * asks the list controller to change the group.
 */
#include "screens/miners_list_screen/menu/miner_list_change_group_menu.h"

#include "screens/common/controllers/network_group_list_controller.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "ui_components/menu/ui_default_menu_wrapper.h"
#include "ui_components/menu/ui_menu_list_item.h"
#include "ui_components/value_group/ui_value_group.h"

#include <QPointer>
#include <QVBoxLayout>

namespace miner_list_change_group_menu {

QWidget *build(MinerListController &list, const PopoverMenuContentBuilderParams &params, UiThemePtr theme)
{
    auto *column = new QWidget;
    // Never narrower than the header's field it hangs from, wider for a longer name.
    column->setMinimumWidth(params.buttonSize.width());
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Becomes null when the controller is destroyed; a tap then only closes the menu.
    const QPointer<MinerListController> owner(&list);
    const NetworkGroupList groups = list.groupList() ? list.groupList()->model() : NetworkGroupList{};
    for (const auto &group : groups) {
        const Farm &farm = group->model();
        // A missing description and an empty one end up the same: the row shows the name alone.
        const QString description = farm.description().value_or(QString());
        auto *item = new UiMenuListItem(farm.limitedName());
        item->setObjectName(QStringLiteral("group-") + farm.name());
        auto *texts = new UiValueGroup(theme, farm.limitedName(),
                                       description.isEmpty() ? std::nullopt : std::optional(description));
        // Without this the texts lying over the row would get the mouse events first.
        texts->setAttribute(Qt::WA_TransparentForMouseEvents); // the row takes the clicks
        texts->setDescriptionColor(theme->colorScheme().text().secondary());
        item->setChild(texts);
        item->setOnTap([owner, group, close = params.close] {
            close();
            if (owner)
                owner->changeGroup(group);
        });
        layout->addWidget(item);
    }
    return new UiDefaultMenuWrapper(std::move(theme), column);
}

} // namespace miner_list_change_group_menu
