/*
 * Offers the fields the list can be grouped by and the direction of the grouping. groupingSource()
 * picks the devices to look at, groupingOffer() keeps the fields that tell them apart, and the
 * constructor turns those into rows once. The direction lives in the list's grouping when there is
 * one and otherwise in _pending, which waits for a field to be picked. Picks go through the
 * modifiers controller, and markDirection() shows whichever direction applies.
 */
#include "screens/miners_list_screen/menu/miner_list_grouping_menu.h"

#include "app_extensions/miner_texts.h"
#include "app_infrastructure/localization/translator.h"
#include "models/miner/miner_field_descriptions.h"
#include "screens/common/controllers/modifiers_controller.h"
#include "screens/common/miners_list_icons.h"
#include "screens/common/widgets/app_titled_back_menu_item.h"
#include "screens/common/widgets/list_menu_rows.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "services/miners_service/miners_service.h"
#include "ui_components/menu/ui_default_menu_wrapper.h"

#include <QVBoxLayout>

// Keeps the order of the field descriptions. The pointers must not be null, and fewer than two
// devices give no offer, as there is nothing to split.
std::vector<MinerFieldEnum> groupingOffer(const std::vector<const MinerFields *> &devices)
{
    std::vector<MinerFieldEnum> offer;
    if (devices.size() < 2)
        return offer;
    for (const auto &[field, description] : MinerFieldDescriptions::fieldDescriptions()) {
        if (!miner_texts::isGroupingAvailable(field))
            continue;
        const MinerFieldValue first = description.value(*devices.front());
        // Comparing with the first device is enough: if none differs from it, they all share one
        // value. Values A, A, B make the field worth offering, while A, A, A would give a single
        // group.
        const bool splits = std::any_of(devices.begin() + 1, devices.end(), [&](const MinerFields *device) {
            return !(description.value(*device) == first);
        });
        if (splits)
            offer.push_back(field);
    }
    return offer;
}

// The pointers are borrowed from the records of the service or the list, so the result is for
// immediate use and not for keeping.
std::vector<const MinerFields *> groupingSource(const MinerListController &list)
{
    std::vector<const MinerFields *> devices;
    const ModifiersController &modifiers = list.modifiersController();
    // Without a filter the service's whole set of devices counts. With a filter, or without a
    // service, the devices the list has left after filtering decide.
    if (modifiers.modifiers().isFiltrationEmpty() && list.hasMinersService()) {
        const MinersMap &all = list.minersService().miners();
        devices.reserve(std::size_t(all.size()));
        for (const auto &miner : all)
            devices.push_back(miner.get());
        return devices;
    }
    devices.reserve(list.filteredOrdered().size());
    for (const auto &record : list.filteredOrdered())
        devices.push_back(record.get());
    return devices;
}

// The pending direction starts from the list's current grouping, or ascending when there is none.
MinerListGroupingMenu::MinerListGroupingMenu(MinerListController &list, std::function<void()> close,
                                             std::function<void()> back, UiThemePtr theme, QWidget *parent)
    : QWidget(parent), _list(&list), _close(std::move(close)),
      _pending(list.grouping().empty() ? OrderingDirectionEnum::asc : list.grouping().front().second)
{
    setObjectName(QStringLiteral("miners_list.grouping_menu"));
    auto *column = new QWidget;
    auto *layout = list_menu::columnLayout(column);
    if (back) {
        layout->addWidget(new AppTitledBackMenuItem(i18n::tr(QStringLiteral("miners_list.header.grouping")),
                                                    std::move(back)));
        layout->addWidget(list_menu::divider(theme));
    }
    _directions =
        new list_menu::DirectionChoice(theme, [this](OrderingDirectionEnum d) { pickDirection(d); });
    layout->addWidget(_directions);
    layout->addWidget(list_menu::divider(theme));
    layout->addWidget(list_menu::heading(QStringLiteral("miners_list.header.group_by"), theme));
    // Worked out once at opening; later list changes update the direction marks but not these
    // rows.
    const std::vector<MinerFieldEnum> offer = groupingOffer(groupingSource(list));
    for (MinerFieldEnum field : offer)
        layout->addWidget(list_menu::fieldRow(field, [this, field] { pickField(field); }));
    if (offer.empty())
        layout->addWidget(list_menu::emptyBox(MinersListIcons::grouping,
                                              QStringLiteral("miners_list.grouping.empty"), theme));
    list_menu::columnLayout(this)->addWidget(new UiDefaultMenuWrapper(theme, column));
    // Sets the first marks, since the connection below covers only changes still to come.
    markDirection();
    connect(&list, &AppChangeNotifier::changed, this, &MinerListGroupingMenu::markDirection);
}

void MinerListGroupingMenu::pickField(MinerFieldEnum field)
{
    if (_list) {
        const auto grouping = _list->grouping();
        // Tapping the field already grouped by changes nothing and just closes, as pickDirection()
        // has already applied any new direction to it.
        if (grouping.empty() || grouping.front().first != field)
            _list->modifiersController().addGrouping(field, _pending);
    }
    _close();
}

// Leaves the popover open. On a list grouped by ip descending, picking ascending adds ip again
// with the new direction; on an ungrouped list the choice stays in _pending until pickField()
// passes it on.
void MinerListGroupingMenu::pickDirection(OrderingDirectionEnum direction)
{
    _pending = direction;
    if (_list) {
        const auto grouping = _list->grouping();
        if (!grouping.empty() && grouping.front().second != direction)
            _list->modifiersController().addGrouping(grouping.front().first, direction);
    }
    // Without a grouping the list is not touched and sends no change, so the marks have to be set
    // here.
    markDirection();
}

void MinerListGroupingMenu::markDirection()
{
    if (!_list)
        return;
    const auto grouping = _list->grouping();
    _directions->mark(grouping.empty() ? _pending : grouping.front().second);
}
