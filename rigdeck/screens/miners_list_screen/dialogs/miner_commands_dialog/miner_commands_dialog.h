#pragma once

#include "models/tasks/base/miners_task.h"

#include <QCoro/QCoroTask>
#include <memory>

class MinersListDialogs;
class NetworkGroupController;
class QWidget;

// The commands palette of the device list (Ctrl+P).
namespace miner_commands_dialog {

// Opens the palette for the chosen devices and completes once it has closed. A chosen command
// starts task creation through `dialogs` (not awaited); the locate buttons queue their task at
// once.
QCoro::Task<void> show(MinersListDialogs &dialogs, QWidget *context,
                       std::shared_ptr<NetworkGroupController> group, MinersTask::Miners miners);

} // namespace miner_commands_dialog
