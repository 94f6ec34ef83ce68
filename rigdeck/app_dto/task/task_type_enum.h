#pragma once

#include "app_dto/task/task_category_enum.h"
#include "models/common/firmware_vendor_enum.h"
#include "support/ui_icons.h"

#include <QString>
#include <optional>
#include <typeindex>
#include <vector>

class MinerFields;
class Task;

// The GUI's catalogue of the engine's tasks: for each kind its menu category, its translated
// name and action, its colour, and which devices it applies to. Each member stands for one
// or two engine task classes.
enum class TaskTypeEnum {
    changePools,
    resetAutotuneProfiles,
    diagnosticReport,
    findMiner,
    installFirmware,
    updateFirmware,
    restoreCvFirmware,
    resetFirmware,
    removeFirmware,
    pause,
    resume,
    restart,
    reboot,
    changePassword,
    configureApiKey,
    cloneSettings,
    unlock,
    discover,
    refreshStats,
    updateStats,
    conditionalRestart,
    multi,
    getMetrics,
    getPresets,
    configureNetwork,
    switchPool,
};

namespace task_type {

// Every member in catalogue order.
const std::vector<TaskTypeEnum> &all();
const char *name(TaskTypeEnum type);
// "TaskTypeEnum.reboot".
QString text(TaskTypeEnum type);
TaskCategoryEnum category(TaskTypeEnum type);

// The member of exactly this task class (a subclass does not match), or none.
std::optional<TaskTypeEnum> fromTaskType(std::type_index taskClass);
// The member of the task; a chain counts as its first subtask. Throws std::invalid_argument
// for a class outside the catalogue.
TaskTypeEnum fromTask(const Task &task);

// The commands dialog's members: those of the first four categories, in catalogue order.
std::vector<TaskTypeEnum> minersListTaskTypes();

// False when the member is offered by family and the device's family offers none of its
// classes (device_family.h), or when its check of the device answers no.
bool isMinerSupported(TaskTypeEnum type, const MinerFields &miner);
// The glyph the menus, the confirmation and the task history show for the member.
UiIconGlyph icon(TaskTypeEnum type);
bool useDangerColor(TaskTypeEnum type);
bool useWarningColor(TaskTypeEnum type);

QString trName(TaskTypeEnum type);
QString trAction(TaskTypeEnum type);
// The description of the action when the translations hold one.
std::optional<QString> trActionDescription(TaskTypeEnum type);

// The translated name of a task; a chain is named after its first subtask, nested chains
// included.
QString trTask(const Task &task);

} // namespace task_type
