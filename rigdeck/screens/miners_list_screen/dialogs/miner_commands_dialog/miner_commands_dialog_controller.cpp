/*
 * Holds the state of the commands palette and knows how each task type comes into being. The
 * constructor groups the catalogue by category, and each edit of the search text rebuilds the
 * visible part from the full one, moves the highlight to its first command and signals the change.
 * Task creation is independent of that state: createTask() is static, looks the type up in the
 * recipe table and then builds the task, opens its dialog or throws. The table is indexed by the
 * enum value, so its order matters.
 */
#include "screens/miners_list_screen/dialogs/miner_commands_dialog/miner_commands_dialog_controller.h"

#include "exceptions/app_exception.h"
#include "models/miner/miner.h"
#include "models/tasks/implementations/reboot_task.h"
#include "models/tasks/implementations/remove_firmware_task.h"
#include "models/tasks/implementations/reset_autotune_profiles_task.h"
#include "models/tasks/implementations/reset_firmware_task.h"
#include "models/tasks/implementations/restart_task.h"
#include "models/tasks/implementations/restore_cvitek_firmware_task.h"
#include "models/tasks/implementations/start_task.h"
#include "models/tasks/implementations/stop_task.h"
#include "repository/device_families.h"
#include "screens/common/controllers/bulk_task_parts.h"
#include "screens/common/controllers/network_group_controller.h"
#include "screens/common/controllers/palette_highlight.h"
#include "services/settings_service/settings_service.h"

#include <algorithm>
#include <array>

namespace {

using T = TaskTypeEnum;

// What task creation knows when it builds a task: where its dialogs open, the list's group
// and the devices once per address.
struct TaskRequest {
    QWidget *context;
    std::shared_ptr<NetworkGroupController> group;
    MinersTask::Miners miners;
};

// How the task of one member comes about: built at once, asked of the member's dialog, or
// refused with a message.
struct TaskRecipe {
    // One of the three fields below is set in each recipe. createTask() tries them in this order
    // and reaches the refusal when neither function is present.
    TaskTypeEnum type;
    std::shared_ptr<Task> (*build)(const TaskRequest &) = nullptr;
    QCoro::Task<CreatedTask> (*ask)(MinersListDialogs &, TaskRequest) = nullptr;
    const char *refusal = nullptr;
};

// Fits task classes that need nothing but the devices; its instances serve as `build` functions in
// the table.
template <typename X>
std::shared_ptr<Task> plain(const TaskRequest &request)
{
    return std::make_shared<X>(request.miners);
}

// The Antminer devices on CVITEK boards, half as many at a time as there are workers.
std::shared_ptr<Task> restoreCvFirmware(const TaskRequest &request)
{
    MinersTask::Miners boards;
    for (const auto &miner : request.miners)
        if (isOnCvitekBoard(*miner))
            boards.push_back(miner);
    // Without a settings service the default number of workers applies, so the task can still be
    // built.
    const auto settings = SettingsService::instance();
    const int workers =
        settings ? settings->settings().isolates.isolatesNumber : IsolateSettings::defaults().isolatesNumber;
    return std::make_shared<RestoreCvitekFirmwareTask>(std::move(boards),
                                                       RestoreCvitekFirmwareTask::parallelLimitFor(workers));
}

std::shared_ptr<Task> removeFirmware(const TaskRequest &request)
{
    return followedByConditionalRestart(std::make_shared<RemoveFirmwareTask>(request.miners),
                                        request.group.get());
}

// A dialog's task with nothing to do after it has run.
QCoro::Task<CreatedTask> created(QCoro::Task<std::shared_ptr<Task>> dialog)
{
    // A cancelled dialog yields an empty pointer, which is passed on as a CreatedTask without a
    // task.
    std::shared_ptr<Task> task = co_await std::move(dialog);
    co_return CreatedTask{.task = std::move(task)};
}

constexpr const char *notRequestable = "Selected miner task could not be requested by user";

// The entries must stand in the order of the enum's values, because recipeOf() indexes the table
// and does not search by `type`. An entry put in the wrong place would run another command's
// recipe.
const auto recipes = std::to_array<TaskRecipe>({
    {T::changePools, nullptr,
     [](MinersListDialogs &d, TaskRequest r) {
         return created(d.showEditPoolsDialog(r.context, r.group, r.miners));
     }},
    {T::resetAutotuneProfiles, plain<ResetAutotuneProfilesTask>},
    {T::diagnosticReport, nullptr,
     [](MinersListDialogs &d, TaskRequest r) {
         return created(d.showExportDiagnosticReportDialog(r.context, r.miners));
     }},
    {T::findMiner, nullptr, nullptr, "Find miner must be created using switch value callback"},
    {T::installFirmware, nullptr,
     [](MinersListDialogs &d, TaskRequest r) {
         return created(d.showInstallFirmwareDialog(r.context, r.miners));
     }},
    {T::updateFirmware, nullptr,
     [](MinersListDialogs &d, TaskRequest r) {
         return created(d.showUpdateFirmwareDialog(r.context, r.group, r.miners));
     }},
    {T::restoreCvFirmware, restoreCvFirmware},
    {T::resetFirmware, plain<ResetFirmwareTask>},
    {T::removeFirmware, removeFirmware},
    {T::pause, plain<StopTask>},
    {T::resume, plain<StartTask>},
    {T::restart, plain<RestartTask>},
    {T::reboot, plain<RebootTask>},
    {T::changePassword, nullptr,
     [](MinersListDialogs &d, TaskRequest r) {
         // This dialog returns a CreatedTask itself, so it does not go through created().
         return d.showChangePasswordDialog(r.context, r.group, r.miners);
     }},
    {T::configureApiKey, nullptr,
     [](MinersListDialogs &d, TaskRequest r) {
         return created(d.showEditApiKeyDialog(r.context, r.miners));
     }},
    {T::cloneSettings, nullptr, nullptr, "Clone settings must be created using miners list action bar"},
    {T::unlock, nullptr,
     [](MinersListDialogs &d, TaskRequest r) {
         return created(d.showUnlockDialog(r.context, r.group, r.miners));
     }},
    {T::discover, nullptr, nullptr, notRequestable},
    {T::refreshStats, nullptr, nullptr, notRequestable},
    {T::updateStats, nullptr, nullptr, notRequestable},
    {T::conditionalRestart, nullptr, nullptr, notRequestable},
    {T::multi, nullptr, nullptr, notRequestable},
    {T::getMetrics, nullptr, nullptr, notRequestable},
    {T::getPresets, nullptr, nullptr, notRequestable},
    {T::configureNetwork, nullptr, nullptr, notRequestable},
    {T::switchPool, nullptr, nullptr, notRequestable},
});
// A changed number of entries stops the build here. The check covers the count and not the order,
// so a new recipe must also be put at the position of its enum value.
static_assert(recipes.size() == 26, "one recipe for each member of the task catalogue");

const TaskRecipe &recipeOf(TaskTypeEnum type)
{
    return recipes[static_cast<std::size_t>(type)];
}

// Lowers the text but not the filter, so the caller must pass a filter in lower case. An empty
// filter is found in any text, which brings the full catalogue back when the search is cleared.
bool contains(const QString &text, const QString &filter)
{
    return text.toLower().contains(filter);
}

} // namespace

MinerCommandsDialogController::MinerCommandsDialogController(MinersTask::Miners miners, QObject *parent)
    : AppChangeNotifier(parent), _miners(std::move(miners)), _filter(new UiInputController({}, this))
{
    for (const TaskTypeEnum type : task_type::minersListTaskTypes()) {
        const TaskCategoryEnum category = task_type::category(type);
        // Categories keep the order in which they first appear, even if their types are scattered:
        // types of categories A, B, A give two blocks, A with two types and B with one.
        auto entry = std::find_if(_allCommands.begin(), _allCommands.end(),
                                  [&](const auto &block) { return block.first == category; });
        if (entry == _allCommands.end())
            entry = _allCommands.insert(_allCommands.end(), {category, {}});
        entry->second.push_back(type);
    }
    // Has to come before the highlight is chosen, because pickable() reads the visible commands.
    // front() in turn relies on the catalogue holding at least one type other than findMiner.
    _visibleCommands = _allCommands;
    _highlighted = pickable().front();
    connect(_filter->controller(), &UiTextEditingController::textChanged, this,
            &MinerCommandsDialogController::filterListener);
}

void MinerCommandsDialogController::filterListener()
{
    const QString filter = _filter->text().toLower();
    Commands visible;
    for (const auto &[category, types] : _allCommands) {
        // A match on the category name keeps all its types, including those whose own action does
        // not contain the text.
        if (contains(task_category::tr(category), filter)) {
            visible.emplace_back(category, types);
            continue;
        }
        std::vector<TaskTypeEnum> kept;
        for (const TaskTypeEnum type : types)
            if (contains(task_type::trAction(type), filter))
                kept.push_back(type);
        if (!kept.empty())
            visible.emplace_back(category, std::move(kept));
    }
    // The new list must be in place before pickable() runs, or the highlight could land on a
    // command that the search has just hidden.
    _visibleCommands = std::move(visible);
    const std::vector<TaskTypeEnum> shown = pickable();
    _highlighted = shown.empty() ? std::nullopt : std::optional(shown.front());
    emit changed();
}

// Flattens the categories into one sequence, so the highlight steps from the last command of one
// category straight to the first of the next.
std::vector<TaskTypeEnum> MinerCommandsDialogController::pickable() const
{
    std::vector<TaskTypeEnum> shown;
    for (const auto &[category, types] : _visibleCommands)
        std::copy_if(types.begin(), types.end(), std::back_inserter(shown),
                     [](TaskTypeEnum type) { return type != TaskTypeEnum::findMiner; });
    return shown;
}

void MinerCommandsDialogController::moveHighlight(int step)
{
    const auto to = palette_highlight::stepped(pickable(), _highlighted, step);
    // A step that leaves the highlight where it was, as at either end of the list, sends no signal
    // and spares the view an update.
    if (to == _highlighted)
        return;
    _highlighted = to;
    emit changed();
}

MinersTask::Miners MinerCommandsDialogController::findMinerTargets(bool on) const
{
    MinersTask::Miners targets;
    // An unknown light state counts as off. For devices that are on, off and unknown, switching on
    // targets the last two and switching off targets the first alone.
    for (const auto &miner : _miners)
        if (miner->findMiner.value_or(false) != on)
            targets.push_back(miner);
    return minersByAddress(targets);
}

QCoro::Task<CreatedTask>
MinerCommandsDialogController::createTask(MinersListDialogs &dialogs, QWidget *context,
                                          std::shared_ptr<NetworkGroupController> group,
                                          MinersTask::Miners miners, TaskTypeEnum type)
{
    const TaskRecipe &recipe = recipeOf(type);
    // The group and the devices are held by value in the request, so a dialog that stays open for
    // long does not depend on the caller's copies. Repeated addresses are merged here for all
    // recipes at once.
    TaskRequest request{.context = context, .group = std::move(group), .miners = minersByAddress(miners)};
    if (recipe.build)
        co_return CreatedTask{.task = recipe.build(request)};
    if (recipe.ask) {
        auto asking = recipe.ask(dialogs, std::move(request));
        co_return co_await std::move(asking);
    }
    // Thrown inside a coroutine, so the exception reaches the caller when it awaits the returned
    // task.
    throw AppException(QString::fromLatin1(recipe.refusal));
}
