#include "models/notification_service/task_notifications.h"

#include "models/tasks/base/notifiable_task.h"

namespace {

NotificationTypeEnum typeByFailures(int failed, int iterations)
{
    const double share = iterations == 0 ? 0.0 : static_cast<double>(failed) / iterations;
    if (share < 0.3)
        return NotificationTypeEnum::success;
    return share < 0.7 ? NotificationTypeEnum::warning : NotificationTypeEnum::error;
}

} // namespace

TaskCompletedNotification::TaskCompletedNotification(const std::shared_ptr<NotifiableTask> &task)
    : AppNotification(task->errors().empty() ? QStringLiteral("notifications.task_completed")
                                             : QStringLiteral("notifications.task_completed_with_error"),
                      task, typeByFailures(task->errors().size(), task->iterations()))
{ }

TaskStartedNotification::TaskStartedNotification(std::shared_ptr<Task> task)
    : AppNotification(QStringLiteral("notifications.task_started"), std::move(task),
                      NotificationTypeEnum::success)
{ }
