/*
 * Gives the miners list screen one replaceable object through which it opens its menus and
 * dialogs. current() creates a default instance on demand and install() puts another in its place.
 * The menu methods return new widgets for a popover to show, and the dialog methods are coroutines
 * that finish when their dialog does. createAndConfirmTask() joins several of these steps: it has
 * a task created, asks for confirmation and queues the result.
 */
#include "screens/miners_list_screen/miners_list_dialogs.h"

#include "app_infrastructure/localization/translator.h"
#include "exceptions/app_exception.h"
#include "models/tasks/implementations/unlock_task.h"
#include "screens/common/controllers/network_group_controller.h"
#include "screens/common/controllers/pool_change_controller.h"
#include "screens/common/controllers/preset_controller.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/common/dialogs/edit_preset_dialog/edit_preset_dialog.h"
#include "screens/common/dialogs/pool_change_dialog/pool_change_dialog.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/dialogs/change_password_dialog/change_password_dialog.h"
#include "screens/miners_list_screen/dialogs/common/task_queue.h"
#include "screens/miners_list_screen/dialogs/edit_api_key_dialog/edit_api_key_dialog.h"
#include "screens/miners_list_screen/dialogs/export_diagnostic_report_dialog/export_diagnostic_report_dialog.h"
#include "screens/miners_list_screen/dialogs/install_firmware_dialog/install_firmware_dialog.h"
#include "screens/miners_list_screen/dialogs/miner_commands_dialog/miner_commands_dialog.h"
#include "screens/miners_list_screen/dialogs/miner_commands_dialog/miner_commands_dialog_controller.h"
#include "screens/miners_list_screen/dialogs/select_setting_dialog/select_clone_settings_dialog.h"
#include "screens/miners_list_screen/dialogs/task_confirmation_dialog/task_confirmation_dialog.h"
#include "screens/miners_list_screen/dialogs/unlock_dialog/unlock_dialog.h"
#include "screens/miners_list_screen/dialogs/update_firmware_dialog/update_firmware_dialog.h"
#include "screens/miners_list_screen/menu/miner_list_change_group_menu.h"
#include "screens/miners_list_screen/menu/miner_list_columns_menu.h"
#include "screens/miners_list_screen/menu/miner_list_filter_menu.h"
#include "screens/miners_list_screen/menu/miner_list_group_menu.h"
#include "screens/miners_list_screen/menu/miner_list_grouping_menu.h"
#include "screens/miners_list_screen/menu/miner_list_item_commands_menu.h"
#include "screens/miners_list_screen/menu/miner_list_sort_menu.h"
#include "screens/miners_list_screen/menu/miner_list_view_menu.h"
#include "services/logging_service/logging_service.h"
#include "support/ui_themed_widget.h"

#include <QPointer>

namespace {

// The static is set up on first use, so it does not depend on the order in which other globals are
// initialised. It is returned by reference because install() assigns through it.
std::shared_ptr<MinersListDialogs> &installed()
{
    static std::shared_ptr<MinersListDialogs> dialogs;
    return dialogs;
}

} // namespace

MinersListDialogs &MinersListDialogs::current()
{
    // Runs on the first call, and again after install() was given a null pointer, which brings
    // back the default instance.
    if (!installed())
        installed() = std::make_shared<MinersListDialogs>();
    return *installed();
}

void MinersListDialogs::install(std::shared_ptr<MinersListDialogs> dialogs)
{
    // Drops this holder's share of the old instance. References taken from current() earlier, and
    // dialogs still running on that instance, stay valid only if something else owns it.
    installed() = std::move(dialogs);
}

MinersListDialogs::MenuBuilder MinersListDialogs::menuBuilder(MinersListMenu menu, MinerListController &list,
                                                              const QWidget *owner)
{
    // The builder may be kept longer than the list or the owner, so it watches both and does not
    // own them. The instance and the theme are looked up when the popover opens, so a later
    // install() or a change of theme is taken into account.
    return [menu, list = QPointer<MinerListController>(&list), owner = QPointer<const QWidget>(owner)](
               const PopoverMenuContentBuilderParams &params) -> QWidget * {
        // With the list or the owner gone there is nothing to show, and the caller has to cope
        // with a null widget.
        return list && owner ? current().menu(menu, *list, params, UiThemedWidget::themeAt(owner)) : nullptr;
    };
}

// Builds each menu as a popover of its own. The empty function passed to some of them stands for
// the missing way back; the view popover builds several of the same classes as its pages and
// passes a real one.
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
        return new MinerListFilterMenu(list, params, theme);
    case MinersListMenu::savedFilters:
        return new MinerListSavedFilters(list.modifiersController(), params.close, {}, theme);
    case MinersListMenu::changeGroup:
        return miner_list_change_group_menu::build(list, params, std::move(theme));
    }
    // Reached only for a value outside the enum, since each case returns.
    return nullptr;
}

QWidget *MinersListDialogs::filterItemMenu(MinerListController &list, MinerFieldEnum field,
                                           const PopoverMenuContentBuilderParams &params, UiThemePtr theme)
{
    return minerListFilterItemMenu(list, field, params, std::move(theme));
}

QWidget *MinersListDialogs::groupJumpMenu(MinerListController &list,
                                          std::function<void(const MinersGroup &)> jump,
                                          const PopoverMenuContentBuilderParams &params, UiThemePtr theme)
{
    return minerListGroupMenu(list, std::move(jump), params, std::move(theme));
}

// Takes the callback by value and moves it on, so the menu holds its own copy and the caller's may
// go.
QWidget *MinersListDialogs::itemCommandsMenu(const std::shared_ptr<MinerController> &row,
                                             std::function<void(TaskTypeEnum)> onTaskSelected,
                                             const PopoverMenuContentBuilderParams &params, UiThemePtr theme)
{
    return miner_list_item_commands_menu::build(row, std::move(onTaskSelected), params, std::move(theme));
}

QCoro::Task<void> MinersListDialogs::showMinerCommandsDialog(QWidget *context,
                                                             std::shared_ptr<NetworkGroupController> group,
                                                             MinersTask::Miners miners)
{
    // The palette is given this instance, not current(), so whatever it opens through it stays
    // with the object that was called. The instance must therefore live until the palette is done.
    auto palette = miner_commands_dialog::show(*this, context, std::move(group), std::move(miners));
    co_await std::move(palette);
}

QCoro::Task<std::shared_ptr<Task>>
MinersListDialogs::showUnlockDialog(QWidget *context, std::shared_ptr<NetworkGroupController> group,
                                    MinersTask::Miners miners)
{
    // This dialog also gets the instance. The task returned by show() is kept in the coroutine
    // frame until it has finished.
    auto dialog = unlock_dialog::show(*this, context, std::move(group), std::move(miners));
    co_return co_await std::move(dialog);
}

QCoro::Task<void> MinersListDialogs::createAndConfirmTask(QWidget *context,
                                                          std::shared_ptr<NetworkGroupController> group,
                                                          MinersTask::Miners miners, TaskTypeEnum type)
{
    // The context widget may be destroyed while the creating dialog is open. The guarded pointer
    // then turns into null, and the confirmation is asked without a context instead of with a
    // dangling one.
    const QPointer<QWidget> owner(context);
    // Declared outside the try block because both the task and its onFinished callback are needed
    // after it.
    CreatedTask created;
    try {
        // The group is copied here, not moved, as it is tested again at the end. Only an
        // AppException ends the flow quietly; any other exception goes on to whoever awaits this
        // coroutine.
        auto creating =
            MinerCommandsDialogController::createTask(*this, context, group, std::move(miners), type);
        created = co_await std::move(creating);
    } catch (const AppException &) {
        // A type that only other paths create; the error has logged itself.
        co_return;
    }
    // The unlock dialog has asked and queued its task itself.
    if (!created.task || created.task->isTaskOfType<UnlockTask>())
        co_return;
    // The confirmation gets its own share of the task, and created stays whole, so its callback
    // can still be handed to the queue below.
    auto confirming = showTaskConfirmationDialog(owner, created.task);
    const std::shared_ptr<Task> confirmed = co_await std::move(confirming);
    // The answer may come after the group was disposed, so that is tested only now. A confirmed
    // task without a group is queued, one with a live group is queued, and one whose group is
    // disposed is dropped, as is a null answer.
    if (confirmed && !(group && group->isDisposed()))
        task_queue::add(confirmed, std::move(created.onFinished));
}

QCoro::Task<std::shared_ptr<Task>> MinersListDialogs::showTaskConfirmationDialog(QWidget *context,
                                                                                 std::shared_ptr<Task> task)
{
    // What the dialog returns is passed on as it is. createAndConfirmTask() reads a null task as
    // "do not queue".
    auto asking = task_confirmation_dialog::show(context, std::move(task));
    co_return co_await std::move(asking);
}

QCoro::Task<std::shared_ptr<Task>>
MinersListDialogs::showEditPoolsDialog(QWidget *context, std::shared_ptr<NetworkGroupController> group,
                                       MinersTask::Miners miners)
{
    // Has to come before the controller is built, since the theme is read from the context.
    if (!context)
        context = app_dialog::defaultContext();
    // The dialog works on this controller by reference, and the controller lives in the coroutine
    // frame. The await below keeps it alive until the dialog is done, so returning the dialog's
    // task directly would leave the reference dangling.
    EditPoolsDialogController controller(UiTheme::of(context), std::move(miners), std::move(group));
    auto dialog = pool_change_dialog::show(context, controller);
    co_return co_await std::move(dialog);
}

QCoro::Task<std::shared_ptr<Task>> MinersListDialogs::showInstallFirmwareDialog(QWidget *context,
                                                                                MinersTask::Miners miners)
{
    // Takes no group, unlike the update dialog: the devices alone decide what is shown.
    auto dialog = install_firmware_dialog::show(context, std::move(miners));
    co_return co_await std::move(dialog);
}

QCoro::Task<std::shared_ptr<Task>>
MinersListDialogs::showUpdateFirmwareDialog(QWidget *context, std::shared_ptr<NetworkGroupController> group,
                                            MinersTask::Miners miners)
{
    // The group and the devices are moved into the dialog, so neither may be used here afterwards.
    auto dialog = update_firmware_dialog::show(context, std::move(group), std::move(miners));
    co_return co_await std::move(dialog);
}

QCoro::Task<std::shared_ptr<Task>>
MinersListDialogs::showExportDiagnosticReportDialog(QWidget *context, MinersTask::Miners miners)
{
    // The devices arrive by value, so the caller's list can change while the dialog is open.
    auto dialog = export_diagnostic_report_dialog::show(context, std::move(miners));
    co_return co_await std::move(dialog);
}

QCoro::Task<std::shared_ptr<Task>> MinersListDialogs::showEditApiKeyDialog(QWidget *context,
                                                                           MinersTask::Miners miners)
{
    auto dialog = edit_api_key_dialog::show(context, std::move(miners));
    co_return co_await std::move(dialog);
}

QCoro::Task<CreatedTask>
MinersListDialogs::showChangePasswordDialog(QWidget *context, std::shared_ptr<NetworkGroupController> group,
                                            MinersTask::Miners miners)
{
    // Returns a CreatedTask and not a bare task, which lets an onFinished callback travel along
    // with the task to the queue.
    auto dialog = change_password_dialog::show(context, std::move(group), std::move(miners));
    co_return co_await std::move(dialog);
}

QCoro::Task<void> MinersListDialogs::showSelectCloneSettingsDialog(QWidget *context,
                                                                   MinerListController &list)
{
    // Only a reference to the list is held, which does not keep it alive; the caller has to do so
    // until this coroutine ends.
    auto dialog = select_clone_settings_dialog::show(context, list);
    co_await std::move(dialog);
}

QCoro::Task<void> MinersListDialogs::showEditPresetDialog(QWidget *context,
                                                          PresetController<FilterPreset> &presets,
                                                          std::optional<FilterPreset> existing)
{
    // The presets controller is likewise held by reference, while the existing preset is moved in
    // and may be empty.
    auto dialog = edit_preset_dialog::show(context, presets, std::move(existing));
    co_await std::move(dialog);
}
