#pragma once

#include "app_dto/task/task_type_enum.h"
#include "models/miner/miner_field_enum.h"
#include "models/tasks/base/miners_task.h"
#include "popover_button.h"
#include "services/presets_service/filter_preset.h"
#include "theme/ui_theme.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <memory>
#include <optional>

class MinerController;
class MinerListController;
class NetworkGroupController;
class QWidget;
class Task;
struct MinersGroup;
template <typename P>
class PresetController;

// The popover menus of the device list that show the list's own state.
enum class MinersListMenu {
    sort,
    filter,
    savedFilters,
    grouping,
    viewMode,
    columns,
    overviewSize,
    changeGroup,
};

// A task a dialog built, with what to do once the task has run (a new device password may be
// stored for the next logins).
struct CreatedTask {
    std::shared_ptr<Task> task;
    std::function<void(const Task &)> onFinished;
};

// Everything the device list opens beyond its own views: the menus of its header, control panel
// and rows, the commands and task dialogs, the confirmation of a task, the choice of settings
// to clone and the preset editor. One process-wide implementation serves them; tests install
// one of their own.
//
// `context` is the widget a dialog belongs to; none opens it over the content navigator.
class MinersListDialogs {
public:
    using MenuBuilder = std::function<QWidget *(const PopoverMenuContentBuilderParams &)>;

    virtual ~MinersListDialogs() = default;

    static MinersListDialogs &current();
    // Null restores the application's own.
    static void install(std::shared_ptr<MinersListDialogs> dialogs);

    // The content of a popover.
    virtual QWidget *menu(MinersListMenu menu, MinerListController &list,
                          const PopoverMenuContentBuilderParams &params, UiThemePtr theme);
    // The filter editor of one field.
    virtual QWidget *filterItemMenu(MinerListController &list, MinerFieldEnum field,
                                    const PopoverMenuContentBuilderParams &params, UiThemePtr theme);
    // The list's groups with their totals; choosing one calls `jump` with it.
    virtual QWidget *groupJumpMenu(MinerListController &list, std::function<void(const MinersGroup &)> jump,
                                   const PopoverMenuContentBuilderParams &params, UiThemePtr theme);
    // What a row offers for its device; a chosen task type goes to `onTaskSelected`.
    virtual QWidget *itemCommandsMenu(const std::shared_ptr<MinerController> &row,
                                      std::function<void(TaskTypeEnum)> onTaskSelected,
                                      const PopoverMenuContentBuilderParams &params, UiThemePtr theme);

    // The commands palette for the devices; a chosen command builds, confirms and queues its task.
    virtual QCoro::Task<void> showMinerCommandsDialog(QWidget *context,
                                                      std::shared_ptr<NetworkGroupController> group,
                                                      MinersTask::Miners miners);
    // The unlock dialog for the devices; the task it queued, or none.
    virtual QCoro::Task<std::shared_ptr<Task>> showUnlockDialog(QWidget *context,
                                                                std::shared_ptr<NetworkGroupController> group,
                                                                MinersTask::Miners miners);
    // Builds the task of `type` over the devices (asking for its parameters where it has any),
    // confirms and queues it; a type the user cannot ask for this way is logged and dropped.
    virtual QCoro::Task<void> createAndConfirmTask(QWidget *context,
                                                   std::shared_ptr<NetworkGroupController> group,
                                                   MinersTask::Miners miners, TaskTypeEnum type);

    // The dialogs of the tasks that take parameters; each gives its task, or none when cancelled.
    virtual QCoro::Task<std::shared_ptr<Task>>
    showEditPoolsDialog(QWidget *context, std::shared_ptr<NetworkGroupController> group,
                        MinersTask::Miners miners);
    virtual QCoro::Task<std::shared_ptr<Task>> showInstallFirmwareDialog(QWidget *context,
                                                                         MinersTask::Miners miners);
    virtual QCoro::Task<std::shared_ptr<Task>>
    showUpdateFirmwareDialog(QWidget *context, std::shared_ptr<NetworkGroupController> group,
                             MinersTask::Miners miners);
    virtual QCoro::Task<std::shared_ptr<Task>> showExportDiagnosticReportDialog(QWidget *context,
                                                                                MinersTask::Miners miners);
    virtual QCoro::Task<std::shared_ptr<Task>> showEditApiKeyDialog(QWidget *context,
                                                                    MinersTask::Miners miners);
    // With the storing of the new password for the group's devices when the user asks for it.
    virtual QCoro::Task<CreatedTask> showChangePasswordDialog(QWidget *context,
                                                              std::shared_ptr<NetworkGroupController> group,
                                                              MinersTask::Miners miners);
    // The task when the user confirms it, else none.
    virtual QCoro::Task<std::shared_ptr<Task>> showTaskConfirmationDialog(QWidget *context,
                                                                          std::shared_ptr<Task> task);
    // The choice of the settings to clone from the list's clone source; nothing without a
    // source and its settings.
    virtual QCoro::Task<void> showSelectCloneSettingsDialog(QWidget *context, MinerListController &list);
    // Saves the list's modifiers as a filter preset (a new one, or `existing` edited).
    virtual QCoro::Task<void> showEditPresetDialog(QWidget *context, PresetController<FilterPreset> &presets,
                                                   std::optional<FilterPreset> existing);

    // The content of `menu` for a popover of `owner`, in the theme `owner` has when the menu
    // opens (the menus paint with it); nothing once the list or `owner` is gone.
    static MenuBuilder menuBuilder(MinersListMenu menu, MinerListController &list, const QWidget *owner);
};
