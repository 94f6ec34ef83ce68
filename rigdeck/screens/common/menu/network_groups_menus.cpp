/*
 * Builds the popover contents for one group, for the whole list of groups and for the pause
 * between statistics passes. Each builder lays out translated rows whose tap callbacks close the
 * popover and call a controller. The callbacks run long after the builder has returned, so they
 * carry their own copies of what they need: the close function, a shared pointer to the group, or
 * a guarded pointer to the list.
 */
#include "screens/common/menu/network_groups_menus.h"

#include "app_infrastructure/localization/translator.h"
#include "navigation/app_navigator.h"
#include "screens/common/app_icons.h"
#include "screens/common/controllers/miners_list_link.h"
#include "screens/common/controllers/network_group_list_controller.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/common/dialogs/edit_group/edit_group.h"
#include "screens/common/rigdeck_app.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/menu/ui_default_menu_wrapper.h"
#include "ui_components/menu/ui_menu_list_item.h"
#include "ui_components/switcher/ui_switcher.h"
#include "ui_components/text/ui_text.h"

#include <QPointer>
#include <QVBoxLayout>
#include <chrono>

using namespace std::chrono_literals;

namespace network_groups_menus {

namespace {

// The key serves both as the translation key and as the row's object name. Without a color the row
// is handed an empty optional.
struct Entry {
    QString key;
    std::function<void()> action;
    std::optional<QColor> color;
};

// A column of menu rows; an entry without a key is a divider.
QWidget *menuOf(const std::vector<Entry> &entries, const UiThemePtr &theme, QWidget *heading = nullptr)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (heading)
        layout->addWidget(heading);
    for (const Entry &entry : entries) {
        if (entry.key.isEmpty()) {
            layout->addWidget(UiDivider::horizontal(theme->size().u2()));
            continue;
        }
        auto *item = new UiMenuListItem(i18n::tr(entry.key));
        // groupListMenuBuilder finds its autoscan row by this name, so changing a key there means
        // changing it in the lookup too.
        item->setObjectName(entry.key);
        item->setOnTap(entry.action);
        item->setColor(entry.color);
        layout->addWidget(item);
    }
    return new UiDefaultMenuWrapper(theme, column);
}

// Asks first, then removes the group and goes back one route. The group is taken by value, so the
// coroutine keeps it alive while the dialog waits, even after the menu that started it is gone.
QCoro::Task<void> removeWithConfirmation(std::shared_ptr<NetworkGroupController> group, QWidget *context)
{
    const QString title = i18n::tr(QStringLiteral("network_groups.dialogs.remove_group.remove_this_range"));
    ConfirmationRequest request{
        .message = i18n::tr(QStringLiteral("network_groups.dialogs.remove_group.range_deleted"),
                            {{QStringLiteral("range"), group->model().name()}}),
        .title = title,
        .icon = AppIcons::remove,
        .primaryButtonType = ButtonTypeEnum::danger,
        .positiveButtonText = i18n::tr(QStringLiteral("network_groups.dialogs.remove_group.remove")),
    };
    auto asking = showConfirmationDialog(std::move(request), context);
    const auto confirmed = co_await std::move(asking);
    // Only an explicit yes goes on. The list is looked up after the wait, because it may have
    // changed or vanished while the dialog was open.
    if (confirmed != true || !group->list())
        co_return;
    group->list()->removeGroup(group->model());
    // Whether to go back depends on the navigator alone: one route is popped if there is one to
    // return to.
    if (AppNavigator *navigator = RigdeckApp::rootNavigator(); navigator && navigator->canPop())
        navigator->pop();
}

} // namespace

QWidget *groupListMenuBuilder(const std::shared_ptr<NetworkGroupController> &group,
                              MinersListLink *minersList, const PopoverMenuContentBuilderParams &params,
                              UiThemePtr theme)
{
    // Copied because params is only a reference, while the callbacks below run at a later tap.
    const auto close = params.close;
    const auto &scheme = theme->colorScheme();
    std::vector<Entry> entries;
    // The state is read at the tap, not when the menu is built, so the row still inverts correctly
    // after the switch beside it has been moved.
    entries.push_back({QStringLiteral("network_groups.enabled_for_scan"), [group, close] {
                           group->setEnabled(!group->enabled());
                           close();
                       }});
    entries.push_back({});
    entries.push_back({QStringLiteral("network_groups.range_export_menu"), [group, close] {
                           close();
                           if (group->list())
                               group->list()->exportGroups(QList<Farm>{group->model()});
                       }});
    // One of three rows is chosen here. A given minersList takes the rescan itself; otherwise the
    // presence of a statistics service is what selects stop instead of rescan. The choice is not
    // revised while the menu is open. minersList is captured as a plain pointer and must outlive
    // the menu.
    if (minersList) {
        entries.push_back({QStringLiteral("network_groups.rescan_range"), [minersList, close] {
                               close();
                               minersList->refreshMinerList();
                           }});
    } else if (!group->statisticsService()) {
        entries.push_back({QStringLiteral("network_groups.rescan_range"), [group, close] {
                               group->refreshStats();
                               close();
                           }});
    } else {
        entries.push_back({QStringLiteral("network_groups.stop_scan"), [group, close] {
                               group->abortStatsRefreshing(true);
                               close();
                           }});
    }
    entries.push_back({});
    entries.push_back({QStringLiteral("network_groups.range_edit_menu"),
                       [group, close] {
                           close();
                           // A group can be without a list, and then the tap only closes the menu.
                           if (group->list())
                               showEditGroupDialog(*group->list(), NetworkGroupList{group});
                       },
                       scheme.accent().main});
    entries.push_back({});
    entries.push_back({QStringLiteral("network_groups.range_remove_menu"),
                       [group, close] {
                           close();
                           // The task is not awaited: a QCoro task starts running at the call and
                           // resumes once the dialog is answered. The navigator serves as the
                           // context because the menu has already been told to close.
                           removeWithConfirmation(group, RigdeckApp::rootNavigator());
                       },
                       scheme.error().main});
    // The finished menu is searched for its autoscan row, since menuOf returns only the wrapper
    // and not the single rows.
    QWidget *menu = menuOf(entries, theme);
    // The switch beside the autoscan entry moves without closing the menu.
    if (auto *autoscan =
            menu->findChild<UiMenuListItem *>(QStringLiteral("network_groups.enabled_for_scan"))) {
        auto *toggle = new UiSwitcher(group->enabled());
        toggle->setObjectName(QStringLiteral("network_groups.enabled_for_scan.switch"));
        // The switch received its state in the constructor, before this connection, so building
        // the menu does not call setEnabled. Unlike the row, which inverts the state, the switch
        // passes on the value it now shows.
        QObject::connect(toggle, &UiSwitcher::changed, toggle,
                         [group](bool value) { group->setEnabled(value); });
        autoscan->setTrailingControl(toggle);
    }
    return menu;
}

QWidget *groupsListMenuBuilder(NetworkGroupListController &list,
                               const PopoverMenuContentBuilderParams &params, UiThemePtr theme)
{
    // The guarded pointer turns null when the list is destroyed, so a tap in a menu that outlives
    // its list does nothing but close.
    const QPointer<NetworkGroupListController> owner(&list);
    const auto close = params.close;
    // Wraps an operation on the list into a tap callback. The menu closes first, and the owner is
    // tested only afterwards, so a list that disappears during closing is not touched.
    const auto run = [owner, close](auto operation) {
        return [owner, close, operation] {
            close();
            if (owner)
                operation(*owner);
        };
    };
    const auto &scheme = theme->colorScheme();
    return menuOf(
        {
            {QStringLiteral("network_groups.ranges_import"), run([](auto &l) { l.import(); })},
            {QStringLiteral("network_groups.ranges_export"), run([](auto &l) { l.exportGroups(); })},
            {},
            {QStringLiteral("network_groups.clear_ranges_statistic"),
             run([](auto &l) { l.dropStatistics(); }), scheme.warning().main},
            {},
            {QStringLiteral("network_groups.ranges_remove"), run([](auto &l) { l.removeAllGroups(); }),
             scheme.error().main},
        },
        theme);
}

QWidget *refreshListDurationMenuBuilder(NetworkGroupListController &list,
                                        const PopoverMenuContentBuilderParams &params, UiThemePtr theme)
{
    // A null unitKey marks a divider. The count is only what the row displays; the interval is
    // what the controller receives.
    struct Choice {
        const char *unitKey;
        int count;
        std::chrono::seconds interval;
    };
    // Both figures of a row have to agree, as nothing derives one from the other: 5 minutes stands
    // beside 300s, 2 hours beside 7200s. The first choice passes an interval of zero.
    static constexpr Choice choices[] = {
        {"date.duration.sec", 0, 0s},
        {"date.duration.sec", 15, 15s},
        {"date.duration.sec", 30, 30s},
        {"date.duration.sec", 60, 60s},
        {nullptr, 0, 0s},
        {"date.duration.min", 5, 300s},
        {"date.duration.min", 10, 600s},
        {"date.duration.min", 30, 1800s},
        {nullptr, 0, 0s},
        {"date.duration.hour", 2, 7200s},
        {"date.duration.hour", 5, 18000s},
    };
    const QPointer<NetworkGroupListController> owner(&list);
    const auto close = params.close;
    auto *title = new UiText(i18n::tr(QStringLiteral("network_groups.update_title")));
    title->setColor(theme->colorScheme().text().secondary());
    // The title's own room: the menu is at least as wide as it.
    auto *heading = new QWidget;
    auto *around = new QVBoxLayout(heading);
    around->setContentsMargins(int(4 * theme->size().u2()), int(2 * theme->size().u1()),
                               int(4 * theme->size().u2()), int(2 * theme->size().u1()));
    around->addWidget(title);
    // The column is put together here rather than by menuOf, which translates a bare key and could
    // not insert a count.
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(heading);
    for (const Choice &choice : choices) {
        if (!choice.unitKey) {
            layout->addWidget(UiDivider::horizontal(theme->size().u2()));
            continue;
        }
        // The count selects the plural form as well as the number, so 2 and 5 hours may be worded
        // differently in some languages.
        auto *item = new UiMenuListItem(i18n::plural(QString::fromLatin1(choice.unitKey), choice.count));
        // The interval is set before the menu closes, the reverse of the order in
        // groupsListMenuBuilder. If the list is gone, the tap just closes the menu.
        item->setOnTap([owner, close, interval = choice.interval] {
            if (owner)
                owner->setUpdateDuration(interval);
            close();
        });
        layout->addWidget(item);
    }
    return new UiDefaultMenuWrapper(theme, column);
}

} // namespace network_groups_menus
