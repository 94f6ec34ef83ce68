#pragma once

#include "models/notification_service/app_notification.h"

class NotifiableTask;

// The end of a task. Its type follows from the share of failed iterations: below 0.3
// success, below 0.7 warning, else error (a task without iterations counts as success).
class TaskCompletedNotification : public AppNotification {
public:
    explicit TaskCompletedNotification(const std::shared_ptr<NotifiableTask> &task);
};

// A subtask of a composite task that is under way.
class TaskStartedNotification : public AppNotification {
public:
    explicit TaskStartedNotification(std::shared_ptr<Task> task);
};
