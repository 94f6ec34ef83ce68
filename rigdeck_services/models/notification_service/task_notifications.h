#pragma once

#include "models/notification_service/app_notification.h"

class NotifiableTask;

// The end of a task, told by its outcome (Task::outcome): "completed" as a success, "completed
// with errors" as a warning, "failed" as an error.
class TaskCompletedNotification : public AppNotification {
public:
    explicit TaskCompletedNotification(const std::shared_ptr<NotifiableTask> &task);
};

// A subtask of a composite task that is under way.
class TaskStartedNotification : public AppNotification {
public:
    explicit TaskStartedNotification(std::shared_ptr<Task> task);
};
