/*
 * Builds the clone task from the controllers' current state and sends it through confirmation into
 * the task queue. `cloneMiners` builds the task before the dialog, so the object the user confirms
 * is the one queued. A null result means that there was nothing to build, no confirmation or no
 * task service.
 */
#include "screens/miners_list_screen/controllers/cloning_controller/clone_settings_action.h"

#include "exceptions/task_abort_exception.h"
#include "models/miner/settings_document.h"
#include "models/tasks/base/multi_task.h"
#include "models/tasks/implementations/clone_settings_task.h"
#include "models/tasks/implementations/conditional_reboot_restart_task.h"
#include "screens/common/controllers/network_group_controller.h"
#include "screens/miners_list_screen/controllers/cloning_controller/cloning_controller.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/miners_list_dialogs.h"
#include "screens/miners_list_screen/miners_list_environment.h"
#include "services/miners_task_service/miners_task_service.h"
#include "util/uncaught_error.h"

namespace clone_settings_action {

std::shared_ptr<MultiTask> buildTask(const MinerListController &list)
{
    const CloningController &cloning = list.cloningController();
    const CloningSettingsItem &root = cloning.cloningSettings().value();
    const auto &source = cloning.model();
    // The settings document is dereferenced below, so this check must stay ahead of it.
    if (!root || !source || !source->miner()->settings)
        return nullptr;
    const Json settings = root->toSettings(*settingsDocument(*source->miner()));
    auto clone = std::make_shared<CloneSettingsTask>(list.selected(), settings);
    // The second task is given the clone task's `iterations()`, so the clone task has to be
    // created first.
    auto restart =
        std::make_shared<ConditionalRebootRestartTask>(list.groupController()->model(), clone->iterations());
    return std::make_shared<MultiTask>(std::vector<std::shared_ptr<Task>>{clone, restart}, std::set<int>{1});
}

QCoro::Task<std::shared_ptr<MultiTask>> cloneMiners(MinerListController &list)
{
    const auto task = buildTask(list);
    if (!task)
        co_return std::shared_ptr<MultiTask>();
    auto &environment = list.environment();
    const auto confirmed =
        co_await environment.dialogs().showTaskConfirmationDialog(environment.context(), task);
    // `list` and `environment` are not used after the dialog's await, so neither has to outlive
    // it.
    if (!confirmed)
        co_return std::shared_ptr<MultiTask>();
    const auto taskService = MinersTaskService::instance();
    if (!taskService)
        co_return std::shared_ptr<MultiTask>();
    // Queued, not awaited: the task history follows it from here.
    [](std::shared_ptr<MinersTaskService> service, std::shared_ptr<MultiTask> task) -> QCoro::Task<void> {
        // The lambda captures nothing: the service and the task are parameters by value, kept
        // alive in the coroutine's frame after `cloneMiners` has returned. Captures would be gone
        // with the temporary lambda at the first suspension.
        try {
            co_await service->addTaskToQueue(task);
        } catch (const TaskAbortException &) {
            // Stopped by the user.
        } catch (...) {
            // Nobody awaits this coroutine, so an exception that left it would reach no handler.
            reportUncaughtError("Clone settings", std::current_exception());
        }
    }(taskService, task);
    co_return task;
}

} // namespace clone_settings_action
