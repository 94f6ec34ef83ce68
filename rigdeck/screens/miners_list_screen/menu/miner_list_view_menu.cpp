/*
 * Builds the view popover and the pages that belong to it alone. minerListViewMenu() gives a page
 * host a function that makes the page for a number, and the pages move about by asking the host
 * for another number. The root page and the cell size page write each pick straight to the list
 * controller. Their marks are set from the controller's streams, so a change made elsewhere shows
 * up in an open menu as well.
 */
#include "screens/miners_list_screen/menu/miner_list_view_menu.h"

#include "app_infrastructure/localization/translator.h"
#include "screens/common/miners_list_icons.h"
#include "screens/common/widgets/app_titled_back_menu_item.h"
#include "screens/common/widgets/list_menu_rows.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/menu/menu_page_host.h"
#include "screens/miners_list_screen/menu/miner_list_columns_menu.h"
#include "screens/miners_list_screen/menu/miner_list_grouping_menu.h"
#include "screens/miners_list_screen/menu/miner_list_sort_menu.h"
#include "ui_components/menu/ui_default_menu_wrapper.h"

#include <QVBoxLayout>

namespace {

// Pairs each enum member with its row, so the marks can be moved later without searching the
// layout. The rows are owned by the widget whose layout they were added to.
template <typename E>
using Choices = std::vector<std::pair<E, list_menu::ChoiceRow *>>;

// One row per member of E, in declaration order, each calling `pick` with its member.
template <typename E>
Choices<E> addChoices(QVBoxLayout *layout, QString (*text)(E), std::function<void(E)> pick)
{
    Choices<E> rows;
    // The name from the table identifies the row, while text(member) is what the user reads. Each
    // closure holds its own copy of the member and of pick, since both must outlast this function.
    for (const auto &[member, name] : EnumNames<E>::table) {
        auto *row = new list_menu::ChoiceRow(QString::fromLatin1(name), text(member),
                                             [pick, member = member] { pick(member); });
        layout->addWidget(row);
        rows.emplace_back(member, row);
    }
    return rows;
}

// Goes over all the rows, so the row that was marked before is cleared in the same pass.
template <typename E>
void markChoice(const Choices<E> &rows, E current)
{
    for (const auto &[member, row] : rows)
        row->setSelected(member == current);
}

template <typename E>
void showChoices(const Choices<E> &rows, bool shown)
{
    for (const auto &[member, row] : rows)
        row->setVisible(shown);
}

} // namespace

QWidget *minerListViewMenu(MinerListController &list, const PopoverMenuContentBuilderParams &params,
                           UiThemePtr theme)
{
    // The host calls the function below whenever it needs a page, which may be after the list is
    // gone. It then gets an empty widget.
    const QPointer<MinerListController> owner(&list);
    return new MenuPageHost([owner, close = params.close, theme](int page, MenuPageHost &host) -> QWidget * {
        if (!owner)
            return new QWidget;
        // The open callback is stored in the pages' rows, so it watches the host and does not rely
        // on it being there.
        const QPointer<MenuPageHost> pages(&host);
        const auto open = [pages](ViewMenuPage to) {
            if (pages)
                pages->showPage(int(to));
        };
        // Serves as the back action of the other four pages.
        const auto root = [open] { open(ViewMenuPage::root); };
        // The host knows pages only as numbers: opening sort calls showPage(1), and 1 is turned
        // back into ViewMenuPage::sort here. The two casts have to stay in step.
        switch (ViewMenuPage(page)) {
        case ViewMenuPage::root:
            return new MinerListViewRootPage(*owner, open, theme);
        // Sort and grouping are given the close function because a field pick there ends the
        // popover. Columns and cell size get only the way back.
        case ViewMenuPage::sort:
            return new MinerListSortMenu(*owner, close, root, theme);
        case ViewMenuPage::grouping:
            return new MinerListGroupingMenu(*owner, close, root, theme);
        case ViewMenuPage::columns:
            return new MinerListColumnsMenu(*owner, root, theme);
        case ViewMenuPage::cellSize:
            return new MinerListOverviewSizeMenu(*owner, root, theme);
        }
        // Reached only for a number that matches no page, so the host still gets a widget.
        return new QWidget;
    });
}

MinerListViewRootPage::MinerListViewRootPage(MinerListController &list,
                                             std::function<void(ViewMenuPage)> open, UiThemePtr theme,
                                             QWidget *parent)
    : QWidget(parent), _list(&list)
{
    setObjectName(QStringLiteral("miners_list.view_menu"));
    auto *column = new QWidget;
    auto *layout = list_menu::columnLayout(column);
    // The row callbacks capture this guarded pointer, so a pick made after the list is gone does
    // nothing.
    const QPointer<MinerListController> owner(&list);
    layout->addWidget(list_menu::heading(QStringLiteral("miners_list.header.view_mode"), theme));
    _types = addChoices<MinerListViewTypeEnum>(layout, trViewType, [owner](auto type) {
        if (owner)
            owner->setViewType(type);
    });
    layout->addWidget(list_menu::divider(theme));
    layout->addWidget(list_menu::heading(QStringLiteral("miners_list.header.data_mode"), theme));
    // The rows of both data modes are built at once, under the one heading. follow() shows one set
    // and hides the other, so a change of view type needs no rebuilding.
    _overviewModes = addChoices<MinerListOverviewModeEnum>(layout, trOverviewMode, [owner](auto mode) {
        if (owner)
            owner->setOverviewMode(mode);
    });
    _modes = addChoices<MinerListViewModeEnum>(layout, trViewMode, [owner](auto mode) {
        if (owner)
            owner->setViewMode(mode);
    });
    layout->addWidget(list_menu::divider(theme));
    // Binds a page to open, giving the callback without arguments that a page row takes.
    const auto opening = [open](ViewMenuPage page) { return [open, page] { open(page); }; };
    layout->addWidget(list_menu::pageRow(QStringLiteral("miners_list.header.sort"), MinersListIcons::sort,
                                         opening(ViewMenuPage::sort)));
    layout->addWidget(list_menu::pageRow(QStringLiteral("miners_list.header.grouping"),
                                         MinersListIcons::grouping, opening(ViewMenuPage::grouping)));
    _cellSize = list_menu::pageRow(QStringLiteral("miners_list.header.cell_size"), MinersListIcons::view,
                                   opening(ViewMenuPage::cellSize));
    _columns = list_menu::pageRow(QStringLiteral("miners_list.header.columns"), MinersListIcons::customize,
                                  opening(ViewMenuPage::columns));
    layout->addWidget(_cellSize);
    layout->addWidget(_columns);
    layout->addSpacing(int(2 * theme->size().u2()));
    list_menu::columnLayout(this)->addWidget(new UiDefaultMenuWrapper(theme, column));

    // The listeners ignore the value they are given, as follow() reads all three streams anew.
    // They are attached only after _columns and _cellSize are set, because follow() uses both and
    // neither has an initial value.
    const auto onChange = [this](const auto &) { follow(); };
    _subscriptions.push_back(list.viewType().listen(onChange));
    _subscriptions.push_back(list.viewMode().listen(onChange));
    _subscriptions.push_back(list.overviewMode().listen(onChange));
    // Sets the first marks and hides the rows that do not fit the current view type.
    follow();
}

void MinerListViewRootPage::follow()
{
    if (!_list)
        return;
    // In the overview, the overview modes and the cell size row are visible, and the view modes
    // and the columns row are hidden. In any other view type it is the reverse.
    const bool overview = _list->viewType().value() == MinerListViewTypeEnum::overview;
    markChoice(_types, _list->viewType().value());
    markChoice(_modes, _list->viewMode().value());
    markChoice(_overviewModes, _list->overviewMode().value());
    showChoices(_modes, !overview);
    showChoices(_overviewModes, overview);
    _columns->setVisible(!overview);
    _cellSize->setVisible(overview);
}

MinerListOverviewSizeMenu::MinerListOverviewSizeMenu(MinerListController &list, std::function<void()> back,
                                                     UiThemePtr theme, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("miners_list.cell_size_menu"));
    auto *column = new QWidget;
    auto *layout = list_menu::columnLayout(column);
    const QString title = QStringLiteral("miners_list.header.cell_size");
    // As a page of the view popover the title is the way back. As a popover of its own, where back
    // is empty, the title is a plain heading.
    if (back) {
        layout->addWidget(new AppTitledBackMenuItem(i18n::tr(title), std::move(back)));
        layout->addWidget(list_menu::divider(theme));
    } else {
        layout->addWidget(list_menu::heading(title, theme));
    }
    const QPointer<MinerListController> owner(&list);
    _sizes = addChoices<MinerListOverviewSizeEnum>(layout, trOverviewSize, [owner](auto size) {
        if (owner)
            owner->setOverviewSize(size);
    });
    list_menu::columnLayout(this)->addWidget(new UiDefaultMenuWrapper(theme, column));
    // The current size is marked here; the listener below moves the mark when the size changes.
    markChoice(_sizes, list.overviewSize().value());
    _subscription =
        list.overviewSize().listen([this](MinerListOverviewSizeEnum size) { markChoice(_sizes, size); });
}
