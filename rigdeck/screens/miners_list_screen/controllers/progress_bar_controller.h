#pragma once

#include "app_infrastructure/app_controller.h"
#include "util/streams/stream_subject.h"

#include <memory>

class DiscoverTask;
class MinersService;
class Task;

// The task the group's miners service runs now (none between tasks), for the list's progress
// bar, and the last scan of the whole group, whose result the bar shows between tasks. One
// per bound miners service; main thread only.
class ProgressBarController : public AppController<std::shared_ptr<Task>> {
public:
    explicit ProgressBarController(const MinersService &service);
    ~ProgressBarController() override;

    const std::shared_ptr<DiscoverTask> &lastFullScan() const { return _lastFullScan; }

    // A scan of the whole group also becomes the last full scan.
    void updateModel(std::shared_ptr<Task> task);

    void dispose() override;

private:
    Subscription _subscription;
    std::shared_ptr<DiscoverTask> _lastFullScan;
};
