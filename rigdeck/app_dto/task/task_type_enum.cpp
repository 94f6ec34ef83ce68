/*
 * Ties the GUI's task kinds to the engine's task classes through one static table, the catalogue.
 * Lookups by member index that table directly and lookups by class scan it, so a row's position,
 * name and class list all carry meaning. A task object is first reduced to the subtask that stands
 * for it, then its dynamic type is matched against the rows, and the member found leads to the
 * icon, category and translated texts. Support for a device is decided from the same row, by the
 * device's family and an optional check.
 */
#include "app_dto/task/task_type_enum.h"

#include "app_infrastructure/localization/translator.h"
#include "models/miner/miner_fields.h"
#include "models/tasks/base/multi_task.h"
#include "models/tasks/implementations/add_api_key_task.h"
#include "models/tasks/implementations/change_password_task.h"
#include "models/tasks/implementations/change_pools_task.h"
#include "models/tasks/implementations/clone_settings_task.h"
#include "models/tasks/implementations/conditional_reboot_restart_task.h"
#include "models/tasks/implementations/configure_network_task.h"
#include "models/tasks/implementations/export_diagnostic_report_task.h"
#include "models/tasks/implementations/find_miner_task.h"
#include "models/tasks/implementations/get_metrics_task.h"
#include "models/tasks/implementations/get_presets_task.h"
#include "models/tasks/implementations/install_firmware_task.h"
#include "models/tasks/implementations/reboot_task.h"
#include "models/tasks/implementations/refresh_statistics_task.h"
#include "models/tasks/implementations/remove_api_key_task.h"
#include "models/tasks/implementations/remove_firmware_task.h"
#include "models/tasks/implementations/reset_autotune_profiles_task.h"
#include "models/tasks/implementations/reset_firmware_task.h"
#include "models/tasks/implementations/restart_task.h"
#include "models/tasks/implementations/restore_cvitek_firmware_task.h"
#include "models/tasks/implementations/start_task.h"
#include "models/tasks/implementations/stop_task.h"
#include "models/tasks/implementations/switch_pool_task.h"
#include "models/tasks/implementations/unlock_task.h"
#include "models/tasks/implementations/update_firmware_task.h"
#include "models/tasks/implementations/update_statistics_task.h"
#include "repository/device_families.h"
#include "services/miner_discoverer/discover_task.h"

#include <algorithm>
#include <array>
#include <functional>
#include <stdexcept>

namespace {

using T = TaskTypeEnum;
using C = TaskCategoryEnum;
using MinerCheck = bool (*)(const MinerFields &);

// Anything but firmware installed on an SD card; a device without firmware details passes.
bool nonSdInstallTypeChecker(const MinerFields &miner)
{
    // The firmware details are tested before they are read, and their absence makes the whole
    // negated condition true.
    return !(miner.firmware && miner.firmware->installType == QStringLiteral("sd"));
}

// Who is offered a member: every device, or only those of the families that offer one of its
// classes (their repositories handle it; device_family.h).
enum Offer : bool { toEveryFamily = false, offeredByFamily = true };

// One catalogue row. The last two fields have defaults, so a row that leaves them out applies to
// every device.
struct TaskTypeRow {
    TaskTypeEnum type;
    // Doubles as the last part of the translation keys, so changing it also changes which
    // translations are looked up.
    const char *name;
    TaskCategoryEnum category;
    UiIconGlyph icon;
    // Compared by exact type. Where a row has two classes, either one leads to the member, and a
    // family offering either one is enough.
    std::vector<std::type_index> classes;
    Offer offer = toEveryFamily;
    // Null means no further condition. Otherwise it is asked after the family and can only narrow
    // the offer.
    MinerCheck check = nullptr;
};

// The rows must stay in the order of the enum's declaration, one per member, because row() uses
// the enum value as the index. For example, reboot is the thirteenth member, value 12, and must be
// found at rows[12]. A new member therefore needs its row at the same position, not simply at the
// end.
const std::vector<TaskTypeRow> &catalogue()
{
    // Built on the first call and kept until the program ends, so references to rows and pointers
    // to their names stay valid.
    static const std::vector<TaskTypeRow> rows = {
        {T::changePools, "changePools", C::operations, lineIcon(0xEBCA), {typeid(ChangePoolsTask)}},
        {T::resetAutotuneProfiles,
         "resetAutotuneProfiles",
         C::operations,
         lineIcon(0xEC3B),
         {typeid(ResetAutotuneProfilesTask)},
         offeredByFamily},
        {T::diagnosticReport,
         "diagnosticReport",
         C::operations,
         lineIcon(0xEBFB),
         {typeid(ExportDiagnosticReportTask)},
         offeredByFamily},
        {T::findMiner,
         "findMiner",
         C::operations,
         lineIcon(0xEA74),
         {typeid(FindMinerTask)},
         offeredByFamily},
        {T::installFirmware,
         "installFirmware",
         C::firmware,
         lineIcon(0xE9EC),
         {typeid(InstallFirmwareTask), typeid(InstallFirmwareMockTask)},
         offeredByFamily},
        {T::updateFirmware,
         "updateFirmware",
         C::firmware,
         lineIcon(0xE9E7),
         {typeid(UpdateFirmwareTask), typeid(UpdateFirmwareMockTask)},
         offeredByFamily},
        {T::restoreCvFirmware,
         "restoreCvFirmware",
         C::firmware,
         lineIcon(0xE9F3),
         {typeid(RestoreCvitekFirmwareTask)},
         offeredByFamily,
         isOnCvitekBoard},
        {T::resetFirmware,
         "resetFirmware",
         C::firmware,
         lineIcon(0xEC3B),
         {typeid(ResetFirmwareTask)},
         offeredByFamily},
        {T::removeFirmware,
         "removeFirmware",
         C::firmware,
         lineIcon(0xEC48),
         {typeid(RemoveFirmwareTask)},
         offeredByFamily,
         nonSdInstallTypeChecker},
        {T::pause, "pause", C::powerActions, lineIcon(0xEB3D), {typeid(StopTask)}, offeredByFamily},
        {T::resume, "resume", C::powerActions, lineIcon(0xEB4F), {typeid(StartTask)}, offeredByFamily},
        {T::restart, "restart", C::powerActions, lineIcon(0xEB7D), {typeid(RestartTask)}, offeredByFamily},
        {T::reboot, "reboot", C::powerActions, lineIcon(0xEB5B), {typeid(RebootTask)}},
        {T::changePassword, "changePassword", C::security, lineIcon(0xEBAA), {typeid(ChangePasswordTask)}},
        {T::configureApiKey,
         "configureApiKey",
         C::security,
         lineIcon(0xEB6F),
         {typeid(AddApiKeyTask), typeid(RemoveApiKeyTask)}},
        {T::cloneSettings,
         "cloneSettings",
         C::uncategorized,
         lineIcon(0xEA35),
         {typeid(CloneSettingsTask)},
         offeredByFamily},
        {T::unlock, "unlock", C::uncategorized, lineIcon(0xEAD2), {typeid(UnlockTask)}},
        {T::discover, "discover", C::system, lineIcon(0xEC20), {typeid(DiscoverTask)}},
        {T::refreshStats, "refreshStats", C::system, lineIcon(0xEC20), {typeid(RefreshStatisticsTask)}},
        {T::updateStats, "updateStats", C::system, lineIcon(0xE98C), {typeid(UpdateStatisticsTask)}},
        {T::conditionalRestart,
         "conditionalRestart",
         C::system,
         lineIcon(0xEB81),
         {typeid(ConditionalRebootRestartTask)}},
        {T::multi, "multi", C::system, lineIcon(0xEAAF), {typeid(MultiTask)}},
        {T::getMetrics, "getMetrics", C::system, lineIcon(0xE8C9), {typeid(GetMetricsTask)}},
        {T::getPresets, "getPresets", C::system, lineIcon(0xE8D3), {typeid(GetPresetsTask)}},
        {T::configureNetwork, "configureNetwork", C::cli, lineIcon(0xE8C0), {typeid(ConfigureNetworkTask)}},
        {T::switchPool, "switchPool", C::cli, lineIcon(0xE8C0), {typeid(SwitchPoolTask)}},
    };
    return rows;
}

// Constant-time lookup by position. The index is not checked, so the type must be a declared
// member that has a row.
const TaskTypeRow &row(TaskTypeEnum type)
{
    return catalogue()[static_cast<std::size_t>(type)];
}

// Joins the prefix and the row's name into a key: "miners_list.dialogs.enum.task_type_name." with
// reboot gives "miners_list.dialogs.enum.task_type_name.reboot".
QString translated(const char *prefix, TaskTypeEnum type)
{
    return i18n::tr(QLatin1String(prefix) + QLatin1String(row(type).name));
}

// Unwraps one level: a chain with subtasks yields its first one, which may itself be a chain. An
// empty chain or a plain task is returned as it is. The result refers into the argument and must
// not outlive it.
const Task &representative(const Task &task)
{
    const auto *chain = dynamic_cast<const MultiTask *>(&task);
    return chain && !chain->tasks().empty() ? *chain->tasks().front() : task;
}

} // namespace

namespace task_category {

// Serves as the filter of minersListTaskTypes(), where the order given here has no influence on
// the order of the task types.
std::vector<TaskCategoryEnum> minersListTaskCategories()
{
    return {C::operations, C::firmware, C::security, C::powerActions};
}

std::vector<TaskCategoryEnum> minersListMenuTaskCategories()
{
    return {C::operations, C::firmware, C::security, C::powerActions, C::uncategorized};
}

// The key ends in the enum's own name text, for example
// "miners_list.dialogs.enum.task_category.powerActions".
QString tr(TaskCategoryEnum category)
{
    return i18n::tr(QStringLiteral("miners_list.dialogs.enum.task_category.") + enumNameText(category));
}

QString text(TaskCategoryEnum category)
{
    return QStringLiteral("TaskCategoryEnum.") + enumNameText(category);
}

} // namespace task_category

namespace task_type {

// Derived from the catalogue once, on first use, so a new row appears here without a second list
// to maintain.
const std::vector<TaskTypeEnum> &all()
{
    static const std::vector<TaskTypeEnum> members = [] {
        std::vector<TaskTypeEnum> list;
        for (const auto &entry : catalogue())
            list.push_back(entry.type);
        return list;
    }();
    return members;
}

const char *name(TaskTypeEnum type)
{
    return row(type).name;
}

QString text(TaskTypeEnum type)
{
    return QStringLiteral("TaskTypeEnum.") + QLatin1String(name(type));
}

TaskCategoryEnum category(TaskTypeEnum type)
{
    return row(type).category;
}

// Scans the rows and returns the first that lists the class, so a class should stand in one row
// only. Both AddApiKeyTask and RemoveApiKeyTask lead to configureApiKey, and the mock installer
// leads to installFirmware.
std::optional<TaskTypeEnum> fromTaskType(std::type_index taskClass)
{
    for (const auto &entry : catalogue())
        if (std::ranges::find(entry.classes, taskClass) != entry.classes.end())
            return entry.type;
    return std::nullopt;
}

// Matches the dynamic type of the representative task. An empty chain represents itself and gives
// multi, and so does a chain whose first subtask is another chain, since one level is unwrapped.
TaskTypeEnum fromTask(const Task &task)
{
    const Task &standIn = representative(task);
    // typeid on a reference to a polymorphic object yields the class of the actual object, not
    // Task.
    if (const auto type = fromTaskType(typeid(standIn)))
        return *type;
    throw std::invalid_argument("a task outside the task catalogue");
}

// Walks the catalogue, so rows decide the order: pause comes before changePassword although the
// category list names security before powerActions. With the present rows this gives the first
// fifteen members, changePools to configureApiKey.
std::vector<TaskTypeEnum> minersListTaskTypes()
{
    const auto categories = task_category::minersListTaskCategories();
    std::vector<TaskTypeEnum> types;
    for (const auto &entry : catalogue())
        if (std::ranges::find(categories, entry.category) != categories.end())
            types.push_back(entry.type);
    return types;
}

// Two conditions in sequence, both of which must hold. For removeFirmware the family has to offer
// RemoveFirmwareTask, and then the firmware must not be installed on an SD card.
bool isMinerSupported(TaskTypeEnum type, const MinerFields &miner)
{
    const TaskTypeRow &entry = row(type);
    const DeviceFamily &family = deviceFamily(miner.type());
    // The family is consulted only for rows marked offeredByFamily. One offered class suffices, so
    // installFirmware passes when the family offers either the real or the mock task.
    if (entry.offer == offeredByFamily &&
        std::ranges::none_of(entry.classes, [&](std::type_index task) { return family.offersTask(task); }))
        return false;
    return !entry.check || entry.check(miner);
}

UiIconGlyph icon(TaskTypeEnum type)
{
    return row(type).icon;
}

// These members and those of useWarningColor() do not overlap, so a caller may ask in either
// order. A member in neither set has no special colour.
bool useDangerColor(TaskTypeEnum type)
{
    return type == T::removeFirmware || type == T::resetFirmware || type == T::reboot ||
           type == T::resetAutotuneProfiles;
}

bool useWarningColor(TaskTypeEnum type)
{
    return type == T::restart || type == T::restoreCvFirmware;
}

QString trName(TaskTypeEnum type)
{
    return translated("miners_list.dialogs.enum.task_type_name.", type);
}

QString trAction(TaskTypeEnum type)
{
    return translated("miners_list.dialogs.enum.task_type_action.", type);
}

// The key is tested before it is translated, so a member without a description yields nullopt and
// the caller can leave the text out.
std::optional<QString> trActionDescription(TaskTypeEnum type)
{
    const QString key =
        QStringLiteral("miners_list.dialogs.enum.task_type_action_description.") + QLatin1String(name(type));
    if (!i18n::exists(key))
        return std::nullopt;
    return i18n::tr(key);
}

// Follows first subtasks down to a task that is no chain, unlike fromTask(), which unwraps one
// level. A chain starting with a chain that starts with a RebootTask is named as reboot. A class
// outside the catalogue throws, as in fromTask().
QString trTask(const Task &task)
{
    const Task *current = &task;
    while (const auto *chain = dynamic_cast<const MultiTask *>(current)) {
        // front() needs a subtask, so the descent stops at an empty chain, which is then named as
        // multi.
        if (chain->tasks().empty())
            break;
        current = chain->tasks().front().get();
    }
    return trName(fromTask(*current));
}

} // namespace task_type
