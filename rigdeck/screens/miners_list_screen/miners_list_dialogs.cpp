#include "screens/miners_list_screen/miners_list_dialogs.h"

#include "infrastructure/localization/translator.h"
#include "models/tasks/base/task.h"
#include "navigation/route_placeholder.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/miners_list_screen/controllers/cloning_controller/cloning_controller.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/controllers/preset_controller.h"
#include "screens/miners_list_screen/menu/miner_list_columns_menu.h"
#include "screens/miners_list_screen/menu/miner_list_group_menu.h"
#include "screens/miners_list_screen/menu/miner_list_grouping_menu.h"
#include "screens/miners_list_screen/menu/miner_list_sort_menu.h"
#include "screens/miners_list_screen/menu/miner_list_view_menu.h"
#include "support/ui_themed_widget.h"

#include <QPointer>

namespace {

std::shared_ptr<MinersListDialogs> &installed()
{
    static std::shared_ptr<MinersListDialogs> dialogs;
    return dialogs;
}

// A popover that names what it will offer, and offers nothing yet.
QWidget *placeholderMenu(const QString &titleKey, const UiThemePtr &theme)
{
    auto *placeholder = new RoutePlaceholder(titleKey);
    const double u2 = theme ? theme->size().u2() : 5;
    placeholder->setMinimumSize(int(48 * u2), int(12 * u2));
    return placeholder;
}

// A dialog that names what it will offer, and offers nothing yet.
QCoro::Task<void> placeholderDialog(QWidget *context, QString titleKey)
{
    UiDialogOptions options;
    options.title = i18n::tr(titleKey);
    co_await showAppDialog<bool>(
        [titleKey](const UiDialogCloseOf<bool> &) {
            auto *placeholder = new RoutePlaceholder(titleKey);
            placeholder->setMinimumSize(400, 160);
            return placeholder;
        },
        std::move(options), {}, context);
}

} // namespace

MinersListDialogs &MinersListDialogs::current()
{
    if (!installed())
        installed() = std::make_shared<MinersListDialogs>();
    return *installed();
}

void MinersListDialogs::install(std::shared_ptr<MinersListDialogs> dialogs)
{
    installed() = std::move(dialogs);
}

QString MinersListDialogs::menuTitleKey(MinersListMenu menu)
{
    switch (menu) {
    case MinersListMenu::sort:
        return QStringLiteral("miners_list.header.sort");
    case MinersListMenu::filter:
        return QStringLiteral("miners_list.view_control.filtering");
    case MinersListMenu::savedFilters:
        return QStringLiteral("miners_list.filter.saved_filters");
    case MinersListMenu::grouping:
        return QStringLiteral("miners_list.header.grouping");
    case MinersListMenu::viewMode:
        return QStringLiteral("miners_list.header.view_mode");
    case MinersListMenu::columns:
        return QStringLiteral("miners_list.header.columns");
    case MinersListMenu::overviewSize:
        return QStringLiteral("miners_list.header.cell_size");
    case MinersListMenu::changeGroup:
        return QStringLiteral("miners_list.header.change_group");
    }
    return {};
}

MinersListDialogs::MenuBuilder MinersListDialogs::menuBuilder(MinersListMenu menu, MinerListController &list,
                                                              const QWidget *owner)
{
    return [menu, list = QPointer<MinerListController>(&list), owner = QPointer<const QWidget>(owner)](
               const PopoverMenuContentBuilderParams &params) -> QWidget * {
        return list && owner ? current().menu(menu, *list, params, UiThemedWidget::themeAt(owner)) : nullptr;
    };
}

QWidget *MinersListDialogs::menu(MinersListMenu menu, MinerListController &list,
                                 const PopoverMenuContentBuilderParams &params, UiThemePtr theme)
{
    switch (menu) {
    case MinersListMenu::sort:
        return new MinerListSortMenu(list, params.close, {}, theme);
    case MinersListMenu::grouping:
        return new MinerListGroupingMenu(list, params.close, {}, theme);
    case MinersListMenu::viewMode:
        return minerListViewMenu(list, params, theme);
    case MinersListMenu::columns:
        return new MinerListColumnsMenu(list, {}, theme);
    case MinersListMenu::overviewSize:
        return new MinerListOverviewSizeMenu(list, {}, theme);
    case MinersListMenu::filter:
    case MinersListMenu::savedFilters:
    case MinersListMenu::changeGroup:
        break;
    }
    return placeholderMenu(menuTitleKey(menu), theme);
}

QWidget *MinersListDialogs::filterItemMenu(MinerListController &, MinerFieldEnum,
                                           const PopoverMenuContentBuilderParams &, UiThemePtr theme)
{
    return placeholderMenu(menuTitleKey(MinersListMenu::filter), theme);
}

QWidget *MinersListDialogs::groupJumpMenu(MinerListController &list,
                                          std::function<void(const MinersGroup &)> jump,
                                          const PopoverMenuContentBuilderParams &params, UiThemePtr theme)
{
    return minerListGroupMenu(list, std::move(jump), params, std::move(theme));
}

QWidget *MinersListDialogs::itemCommandsMenu(const std::shared_ptr<MinerController> &,
                                             std::function<void(TaskTypeEnum)>,
                                             const PopoverMenuContentBuilderParams &, UiThemePtr theme)
{
    return placeholderMenu(QStringLiteral("miners_list.action_control.commands"), theme);
}

QCoro::Task<void> MinersListDialogs::showMinerCommandsDialog(QWidget *context,
                                                             std::shared_ptr<NetworkGroupController>,
                                                             MinersTask::Miners)
{
    co_await placeholderDialog(context, QStringLiteral("miners_list.action_control.commands"));
}

QCoro::Task<std::shared_ptr<Task>>
MinersListDialogs::showUnlockDialog(QWidget *context, std::shared_ptr<NetworkGroupController>,
                                    MinersTask::Miners)
{
    co_await placeholderDialog(context, QStringLiteral("miners_list.dialogs.enum.task_type_name.unlock"));
    co_return std::shared_ptr<Task>();
}

QCoro::Task<void> MinersListDialogs::createAndConfirmTask(QWidget *context,
                                                          std::shared_ptr<NetworkGroupController>,
                                                          MinersTask::Miners, TaskTypeEnum type)
{
    co_await placeholderDialog(context, QStringLiteral("miners_list.dialogs.enum.task_type_name.") +
                                            QLatin1String(task_type::name(type)));
}

QCoro::Task<std::shared_ptr<Task>> MinersListDialogs::showTaskConfirmationDialog(QWidget *context,
                                                                                 std::shared_ptr<Task> task)
{
    if (!task)
        co_return std::shared_ptr<Task>();
    const TaskTypeEnum type = task_type::fromTask(*task);
    ConfirmationRequest request{
        .message = i18n::plural(QStringLiteral("miners_list.dialogs.action_for_devices"), task->iterations(),
                                {{QStringLiteral("action"), task_type::trAction(type)}}),
        .title = task_type::trTask(*task),
    };
    const auto confirmed = co_await showConfirmationDialog(std::move(request), context);
    co_return confirmed == true ? task : nullptr;
}

QCoro::Task<void> MinersListDialogs::showSelectCloneSettingsDialog(QWidget *context,
                                                                   MinerListController &list)
{
    const CloningController &cloning = list.cloningController();
    if (!cloning.model() || !cloning.cloningSettings().value())
        co_return;
    co_await placeholderDialog(context,
                               QStringLiteral("miners_list.dialogs.clone_settings.select_cloning_settings"));
}

QCoro::Task<void> MinersListDialogs::showEditPresetDialog(QWidget *context, PresetController<FilterPreset> &,
                                                          std::optional<FilterPreset> existing)
{
    co_await placeholderDialog(context, existing ? QStringLiteral("edit_preset_dialog.edit_title")
                                                 : QStringLiteral("edit_preset_dialog.save_title"));
}
