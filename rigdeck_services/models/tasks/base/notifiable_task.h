#pragma once

#include "models/tasks/base/task.h"

#include <memory>
#include <vector>

class AppNotification;

struct NotifiableTaskOptions {
    // One progress bar per iteration.
    bool detailed = false;
    std::optional<int> parallelExecutionsLimit;
    std::any param;
};

// A task the user follows: unless quiet it enters the task history and posts a notification
// when it completes, and a detailed one shows a progress bar per iteration.
class NotifiableTask : public Task {
public:
    using Options = NotifiableTaskOptions;

    // A quiet task is background work (priority 0); any other has priority 10.
    NotifiableTask(std::optional<Farm> farm, int iterations, bool quiet, QString title, Options options = {});

    // Posts the completion notification after the run. An aborted run posts nothing.
    QCoro::Task<std::any> start() override;
    QCoro::Task<void> processIteration(int iteration, std::any param) override;

    bool quiet() const { return _quiet; }
    bool detailed() const { return _detailed; }

    // One value per iteration; a value strictly between 0 and 1 shows a running bar.
    const std::vector<double> &iterationsProgress() const { return _iterationsProgress; }
    // A device's report of how far its iteration is; the task's progress becomes the mean of
    // all bars. Values for iterations the task does not have are dropped.
    void setIterationProgress(int iteration, double value);

    // Replaces the task's earlier notification, if any, with its completion notification.
    // Nothing happens for a quiet task or before the notification service exists.
    void postResultNotification();

    // The notification this task has in the list, while it is there.
    std::shared_ptr<AppNotification> lastNotification() const { return _lastNotification.lock(); }
    void setLastNotification(const std::shared_ptr<AppNotification> &notification)
    {
        _lastNotification = notification;
    }

private:
    bool _quiet;
    bool _detailed;
    std::vector<double> _iterationsProgress;
    // Weak: the notification holds the task.
    std::weak_ptr<AppNotification> _lastNotification;
};
