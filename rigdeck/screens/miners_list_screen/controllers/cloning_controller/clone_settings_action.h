#pragma once

#include <QCoro/QCoroTask>
#include <memory>

class MinerListController;
class MultiTask;

// The clone button of the device list: the chosen settings of the clone source go to the
// selected visible devices, each followed by the reboot or restart that its answer asks for.
namespace clone_settings_action {

// The task, or none without a clone source, its settings document or its settings tree.
std::shared_ptr<MultiTask> buildTask(const MinerListController &list);
// Builds the task, asks for confirmation and queues it; the queued task, or none.
QCoro::Task<std::shared_ptr<MultiTask>> cloneMiners(MinerListController &list);

} // namespace clone_settings_action
