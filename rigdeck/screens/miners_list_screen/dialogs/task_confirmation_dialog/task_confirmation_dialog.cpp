#include "screens/miners_list_screen/dialogs/task_confirmation_dialog/task_confirmation_dialog.h"

#include "app_dto/task/task_type_enum.h"
#include "app_infrastructure/localization/translator.h"
#include "models/miner/miner.h"
#include "models/tasks/base/miners_task.h"
#include "models/tasks/base/multi_task.h"
#include "repository/device_families.h"
#include "screens/common/dialogs/app_dialog.h"

#include <algorithm>

namespace task_confirmation_dialog {

namespace {

const Task &firstStep(const Task &task)
{
    const auto *chain = dynamic_cast<const MultiTask *>(&task);
    return chain && !chain->tasks().empty() ? *chain->tasks().front() : task;
}

// Whether the task has devices and each runs a firmware that the application only removes.
bool onRemovalOnlyDevices(const Task &task)
{
    const auto *perDevice = dynamic_cast<const MinersTask *>(&task);
    if (!perDevice || perDevice->miners().empty())
        return false;
    return std::all_of(perDevice->miners().begin(), perDevice->miners().end(),
                       [](const auto &miner) { return deviceFamily(miner->type()).removalOnly; });
}

} // namespace

ConfirmationRequest requestFor(const Task &task, const UiTheme &theme)
{
    const Task &step = firstStep(task);
    const TaskTypeEnum type = task_type::fromTask(step);
    ConfirmationRequest request{
        .message = i18n::plural(QStringLiteral("miners_list.dialogs.action_for_devices"), step.iterations(),
                                {{QStringLiteral("action"), task_type::trAction(type)},
                                 {QStringLiteral("count"), QString::number(step.iterations())}}),
        .title = task_type::trName(type),
        .icon = task_type::icon(type),
        .ctrlConfirms = type != TaskTypeEnum::removeFirmware && type != TaskTypeEnum::resetFirmware,
    };
    if (task_type::useDangerColor(type)) {
        const bool harmless = onRemovalOnlyDevices(step);
        request.primaryButtonType = harmless ? ButtonTypeEnum::success : ButtonTypeEnum::danger;
        request.overrideColor =
            harmless ? theme.colorScheme().success().main : theme.colorScheme().danger().main;
    }
    return request;
}

QCoro::Task<std::shared_ptr<Task>> show(QWidget *context, std::shared_ptr<Task> task)
{
    if (!task)
        co_return std::shared_ptr<Task>();
    if (!context)
        context = app_dialog::defaultContext();
    auto asking = showConfirmationDialog(requestFor(*task, *UiTheme::of(context)), context);
    const std::optional<bool> answer = co_await std::move(asking);
    co_return answer == true ? task : nullptr;
}

} // namespace task_confirmation_dialog
