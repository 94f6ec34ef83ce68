/*
 * Turns the start or the end of a task into a notification: each constructor hands AppNotification
 * a message key, the task and a type.
 */
#include "models/notification_service/task_notifications.h"

#include "models/tasks/base/notifiable_task.h"

namespace {

struct Announcement {
    const char *message;
    NotificationTypeEnum type;
};

// By the task's outcome; a task without iterations ends as a success.
Announcement announcementOf(TaskState outcome)
{
    switch (outcome) {
    case TaskState::hasErrors:
        return {"notifications.task_completed_with_error", NotificationTypeEnum::warning};
    case TaskState::error:
        return {"notifications.task_failed", NotificationTypeEnum::error};
    default:
        // Takes in each outcome without a case above, so a new TaskState value is announced as a
        // success until it gets one.
        return {"notifications.task_completed", NotificationTypeEnum::success};
    }
}

} // namespace

// The outcome is read once for the message and again for the type, so it must be final by now.
TaskCompletedNotification::TaskCompletedNotification(const std::shared_ptr<NotifiableTask> &task)
    : AppNotification(QString::fromLatin1(announcementOf(task->outcome()).message), task,
                      announcementOf(task->outcome()).type)
{ }

TaskStartedNotification::TaskStartedNotification(std::shared_ptr<Task> task)
    : AppNotification(QStringLiteral("notifications.task_started"), std::move(task),
                      NotificationTypeEnum::success)
{ }
