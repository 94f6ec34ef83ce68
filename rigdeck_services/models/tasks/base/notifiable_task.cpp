/*
 * Adds progress bars and a completion notification to the plain task run. `processIteration` marks
 * an iteration's bar as running and then full, while `setIterationProgress` takes values in
 * between and publishes their mean. `start` posts the notification after the base run; a composite
 * task calls `postResultNotification` directly instead.
 */
#include "models/tasks/base/notifiable_task.h"

#include "models/notification_service/notification_service.h"
#include "models/notification_service/task_notifications.h"

#include <numeric>

namespace {
// The bar value of an iteration under way.
constexpr double runningIterationProgress = 0.00001;
} // namespace

// A negative count gives no bars instead of turning into a huge vector size.
NotifiableTask::NotifiableTask(std::optional<Farm> farm, int iterations, bool quiet, QString title,
                               Options options)
    : Task(std::move(farm), iterations, options.parallelExecutionsLimit, quiet ? 0 : 10, std::move(title),
           std::move(options.param)),
      _quiet(quiet), _detailed(options.detailed), _iterationsProgress(std::max(iterations, 0), 0.0)
{ }

QCoro::Task<std::any> NotifiableTask::start()
{
    const auto self = shared_from_this();
    // An abort throws here, which skips the notification and the final progress value.
    auto result = co_await Task::start();
    postResultNotification();
    progressSubject().add(1.0);
    co_return result;
}

QCoro::Task<void> NotifiableTask::processIteration(int iteration, std::any param)
{
    const auto self = shared_from_this();
    const bool showsBar =
        _detailed && iteration >= 0 && iteration < static_cast<int>(_iterationsProgress.size());
    if (showsBar)
        _iterationsProgress[iteration] = runningIterationProgress;
    co_await Task::processIteration(iteration, std::move(param));
    // The bar fills after a failed iteration too, as the base call records errors instead of
    // throwing them.
    if (showsBar)
        _iterationsProgress[iteration] = 1.0;
}

void NotifiableTask::setIterationProgress(int iteration, double value)
{
    if (iteration < 0 || iteration >= static_cast<int>(_iterationsProgress.size()))
        return;
    _iterationsProgress[iteration] = value;
    // Bars of 1, 0.5, 0 and 0 give 1.5 / 4 = 0.375. The range check above has already ruled out a
    // count of zero.
    const double sum = std::accumulate(_iterationsProgress.begin(), _iterationsProgress.end(), 0.0);
    progressSubject().add(sum / iterations());
}

void NotifiableTask::postResultNotification()
{
    auto *service = NotificationService::current();
    if (_quiet || !service)
        return;
    if (const auto previous = lastNotification())
        service->remove(previous);
    auto notification = std::make_shared<TaskCompletedNotification>(
        std::static_pointer_cast<NotifiableTask>(shared_from_this()));
    // Stored before the move below, which leaves the local pointer empty.
    _lastNotification = notification;
    service->add(std::move(notification));
}
