/*
 * Shows the sort menu and turns its picks into changes of the list's ordering. showGroup()
 * replaces the whole page whenever the user moves between the top page and a field group. Both
 * kinds of pick compare with currentOrdering() first and go to the list's modifiers controller
 * only if something differs. The list's change signal then comes back to markDirection(), so the
 * mark follows the list and not the click.
 */
#include "screens/miners_list_screen/menu/miner_list_sort_menu.h"

#include "app_extensions/enum_translations.h"
#include "app_infrastructure/localization/translator.h"
#include "screens/common/controllers/modifiers_controller.h"
#include "screens/common/miners_list_icons.h"
#include "screens/common/widgets/app_titled_back_menu_item.h"
#include "screens/common/widgets/list_menu_rows.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "ui_components/menu/ui_default_menu_wrapper.h"
#include "ui_components/text/ui_text.h"

#include <QVBoxLayout>

namespace {

using Direction = OrderingDirectionEnum;

// The order here is the order of the rows on the top page. The ungrouped fields have no entry
// because they stand on the top page themselves.
constexpr std::pair<MinerFieldGroupEnum, UiIconGlyph> fieldGroups[] = {
    {MinerFieldGroupEnum::hashrate, MinersListIcons::hashrate},
    {MinerFieldGroupEnum::presets, MinersListIcons::preset},
    {MinerFieldGroupEnum::pools, MinersListIcons::poolUrl},
    {MinerFieldGroupEnum::hotelFee, MinersListIcons::hotelFee},
    {MinerFieldGroupEnum::psu, MinersListIcons::psuModel},
    {MinerFieldGroupEnum::board, MinersListIcons::chainModels},
};

} // namespace

std::pair<MinerFieldEnum, OrderingDirectionEnum>
currentOrdering(const MinerListModifiers::Directions &ordering)
{
    // The test for empty comes first because front() on an empty ordering is undefined. An
    // ordering that begins with (ip, desc) gives (ip, desc), whatever follows it.
    return ordering.empty() ? std::pair{MinerFieldEnum::ip, Direction::asc} : ordering.front();
}

MinerListSortMenu::MinerListSortMenu(MinerListController &list, std::function<void()> close,
                                     std::function<void()> back, UiThemePtr theme, QWidget *parent)
    : QWidget(parent), _list(&list), _close(std::move(close)), _back(std::move(back)),
      _theme(std::move(theme)), _layout(list_menu::columnLayout(this))
{
    setObjectName(QStringLiteral("miners_list.sort_menu"));
    // Needs _layout and _theme, which the initialiser list has set. It also creates _directions,
    // so it has to run before the change signal is connected to markDirection().
    showGroup(std::nullopt);
    connect(&list, &AppChangeNotifier::changed, this, &MinerListSortMenu::markDirection);
}

// The page is built anew for each group: its rows differ.
void MinerListSortMenu::showGroup(std::optional<MinerFieldGroupEnum> group)
{
    _group = group;
    // The call usually comes from a tap on a row of the old page, so that page must survive until
    // the handler returns. Hiding it keeps the two pages from showing together until the event
    // loop deletes it.
    if (_page) {
        _page->hide();
        _page->deleteLater();
    }
    _page = new QWidget;
    auto *page = list_menu::columnLayout(_page);
    // A group page leads back to the top page, and the top page leads out through _back if there
    // is one. A top page without _back gets neither title nor divider.
    if (group)
        page->addWidget(new AppTitledBackMenuItem(trFieldGroup(*group), [this] { showGroup(std::nullopt); }));
    else if (_back)
        page->addWidget(
            new AppTitledBackMenuItem(i18n::tr(QStringLiteral("miners_list.header.sort")), _back));
    if (group || _back)
        page->addWidget(list_menu::divider(_theme));
    // Points _directions at the new page's widget, so markDirection() does not reach into the page
    // waiting for deletion.
    _directions =
        new list_menu::DirectionChoice(_theme, [this](Direction direction) { pickDirection(direction); });
    page->addWidget(_directions);
    page->addWidget(list_menu::divider(_theme));
    page->addWidget(list_menu::heading(QStringLiteral("miners_list.header.sort_by"), _theme));

    auto *fields = new QWidget;
    auto *column = list_menu::columnLayout(fields);
    for (MinerFieldEnum field : fieldsOfGroup(group.value_or(MinerFieldGroupEnum::ungrouped))) {
        auto *row = list_menu::fieldRow(field, [this, field] { pickField(field); });
        // Marks the field that currentOrdering() falls back to; the two have to agree.
        if (field == MinerFieldEnum::ip) {
            auto *marker = new UiText(i18n::tr(QStringLiteral("common.default")).toLower());
            marker->setColor(_theme->colorScheme().accent().main);
            row->setTrailing(marker);
        }
        column->addWidget(row);
    }
    if (!group) {
        column->addWidget(list_menu::divider(_theme));
        for (const auto &[fieldGroup, icon] : fieldGroups)
            column->addWidget(
                list_menu::pageRow(QStringLiteral("enum.miner_field_group_enum.") + enumNameText(fieldGroup),
                                   icon, [this, fieldGroup] { showGroup(fieldGroup); }));
    }
    // Only the fields go into the wrapper, and stretch 1 gives them the spare height. The title
    // and the direction stay outside it.
    page->addWidget(new UiDefaultMenuWrapper(_theme, fields), 1);
    _layout->addWidget(_page);
    // The new direction rows carry no mark yet, and the list's signal comes only with its next
    // change.
    markDirection();
}

void MinerListSortMenu::pickField(MinerFieldEnum field)
{
    if (_list) {
        const auto [current, direction] = currentOrdering(_list->ordering());
        // With (ip, desc) in force, picking another field sorts that field descending, and picking
        // ip again leaves the ordering alone.
        if (field != current)
            _list->modifiersController().addSorting(field, direction);
    }
    // Runs even when the list is gone, and comes last because closing may destroy this menu.
    _close();
}

void MinerListSortMenu::pickDirection(OrderingDirectionEnum direction)
{
    if (!_list)
        return;
    // For a list without an ordering, picking ascending does nothing, while picking descending
    // adds (ip, desc).
    const auto [field, current] = currentOrdering(_list->ordering());
    if (direction != current)
        _list->modifiersController().addSorting(field, direction);
}

void MinerListSortMenu::markDirection()
{
    if (!_list)
        return;
    _directions->mark(currentOrdering(_list->ordering()).second);
}
