/*
 * Hands a task to the task service and lets a detached coroutine wait for its end. The coroutine
 * takes the service, the task and the callback by value, so its frame keeps them alive after the
 * caller has returned. Nobody awaits it, so it reports its exceptions itself.
 */
#include "screens/miners_list_screen/dialogs/common/task_queue.h"

#include "exceptions/task_abort_exception.h"
#include "models/notification_service/notification_service.h"
#include "models/tasks/base/task.h"
#include "services/miners_task_service/miners_task_service.h"
#include "util/uncaught_error.h"

namespace task_queue {

namespace {

QCoro::Task<void> follow(std::shared_ptr<MinersTaskService> service, std::shared_ptr<Task> task,
                         std::function<void(const Task &)> onFinished)
{
    try {
        co_await service->addTaskToQueue(task);
    } catch (const TaskAbortException &) {
        // Stopped by the user; what it changed before still counts.
    } catch (...) {
        reportUncaughtError("Queued task", std::current_exception());
    }
    // A block of its own, so the callback also runs after a failed or stopped task, and its own
    // failure is reported as such.
    try {
        if (onFinished)
            onFinished(*task);
    } catch (...) {
        reportUncaughtError("After a queued task", std::current_exception());
    }
}

} // namespace

bool add(std::shared_ptr<Task> task, std::function<void(const Task &)> onFinished)
{
    if (task->iterations() < 1) {
        NotificationService::instance().add(std::make_shared<WarningNotification>(
            QStringLiteral("notifications.task_empty"), task, emptyTaskWarning));
        return false;
    }
    // Without a service the answer is false with no warning, and as for an empty task the callback
    // does not run.
    const auto service = MinersTaskService::instance();
    if (!service)
        return false;
    // Dropping the returned QCoro task does not stop the coroutine. True therefore means handed
    // over, not succeeded.
    follow(service, std::move(task), std::move(onFinished));
    return true;
}

} // namespace task_queue
