/*
 * Builds the popover that lists the groups of a grouped list and jumps to the one tapped. The rows
 * are made once, from the groups present at opening, and do not follow later list changes.
 * groupRowTitle() supplies each row's text from the group's first device, and the tap hands the
 * group itself to the caller's `jump`.
 */
#include "screens/miners_list_screen/menu/miner_list_group_menu.h"

#include "app_extensions/miner_texts.h"
#include "models/miners_group/miners_group.h"
#include "screens/common/controllers/network_group_controller.h"
#include "screens/common/miners_list_icons.h"
#include "screens/common/widgets/list_menu_rows.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/widgets/miner_list_group_totals.h"
#include "ui_components/menu/ui_default_menu_wrapper.h"
#include "ui_components/text/ui_text.h"

#include <QVBoxLayout>

// An empty group, or one whose first device is no longer in the model, gets the no-value text and
// no address line, even when grouping by range.
GroupRowTitle groupRowTitle(const MinerListController &list, MinerFieldEnum field, const MinersGroup &group)
{
    const auto row = group.ips.empty() ? nullptr : list.model().value(group.ips.front());
    if (!row)
        return {QString(MinerFieldDescription::noValueText), std::nullopt};
    const Farm &farm = list.groupController()->model();
    if (field != MinerFieldEnum::range)
        return {miner_texts::fieldText(*row, farm, field), std::nullopt};
    const int index = row->range;
    // Checked before at() is used: with 3 ranges the indexes 0 to 2 are known, while -1 or 3 gives
    // the no-value text as the addresses, so the row keeps its second line.
    const bool known = index >= 0 && index < farm.ranges().size();
    return {miner_texts::rangeName(index, farm).value_or(QString(MinerFieldDescription::noValueText)),
            known ? farm.ranges().at(index).toString() : QString(MinerFieldDescription::noValueText)};
}

QWidget *minerListGroupMenu(MinerListController &list, std::function<void(const MinersGroup &)> jump,
                            const PopoverMenuContentBuilderParams &params, UiThemePtr theme)
{
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("miners_list.group_menu"));
    // Without a grouping the bare column is returned, and front() below relies on this early exit.
    // Only the first grouping entry decides the titles.
    const auto grouping = list.grouping();
    if (grouping.empty())
        return column;
    const MinerFieldEnum field = grouping.front().first;
    auto *layout = list_menu::columnLayout(column);
    layout->addWidget(list_menu::heading(QStringLiteral("miners_list.grouping.jump"), theme));
    const QColor muted = theme->colorScheme().text().secondary();
    for (const MinersGroup &group : list.minerGroups()) {
        const GroupRowTitle title = groupRowTitle(list, field, group);
        auto *texts = new QWidget;
        auto *lines = list_menu::columnLayout(texts);
        lines->addWidget(new UiText(title.title));
        if (title.addresses) {
            auto *addresses = new UiText(*title.addresses);
            addresses->setColor(muted);
            lines->addWidget(addresses);
        }
        auto *row = new UiMenuListItem;
        row->setObjectName(QStringLiteral("group.") + title.title);
        row->setIcon(MinersListIcons::grouping);
        row->setChild(texts);
        row->setTrailing(new MinerListGroupTotals(group.summary));
        // The group is captured by value, since a reference into the list's groups could dangle
        // once the list regroups while the popover is open.
        row->setOnTap([close = params.close, jump, group] {
            close();
            jump(group);
        });
        layout->addWidget(row);
    }
    return new UiDefaultMenuWrapper(theme, column);
}
