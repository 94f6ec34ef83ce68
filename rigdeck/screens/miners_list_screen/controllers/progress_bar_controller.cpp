/*
 * Mirrors the service's current task into the controller's model and remembers the latest scan
 * that is not limited to certain addresses. Tasks arrive through the subscription made in the
 * constructor, which dispose and the destructor both cancel.
 */
#include "screens/miners_list_screen/controllers/progress_bar_controller.h"

#include "services/miner_discoverer/discover_task.h"
#include "services/miners_service/miners_service.h"

ProgressBarController::ProgressBarController(const MinersService &service)
    : AppController<std::shared_ptr<Task>>(nullptr)
{
    _subscription = service.currentTaskStream().listen([this](const std::shared_ptr<Task> &task) {
        if (task != model())
            updateModel(task);
    });
}

ProgressBarController::~ProgressBarController()
{
    _subscription.cancel();
}

void ProgressBarController::updateModel(std::shared_ptr<Task> task)
{
    if (isDisposed())
        return;
    // A missing address list and an empty one both count as a whole-group scan; a scan of one
    // address leaves the last full scan as it was.
    if (auto scan = std::dynamic_pointer_cast<DiscoverTask>(task);
        scan && (!scan->addresses() || scan->addresses()->empty()))
        _lastFullScan = std::move(scan);
    AppController<std::shared_ptr<Task>>::updateModel(std::move(task));
}

void ProgressBarController::dispose()
{
    _subscription.cancel();
    AppController<std::shared_ptr<Task>>::dispose();
}
