#pragma once

#include "models/tasks/base/miners_task.h"

#include <QCoro/QCoroTask>
#include <memory>

class NetworkGroupController;
class QWidget;
class Task;

// Asks how the chosen devices update their firmware: by an archive named in a folder, by a stock
// file, or both.
namespace update_firmware_dialog {

// The update with its reboot or restart, or none when the selection holds no device of
// either kind (said in an information dialog) or the dialog was cancelled; the inputs are kept
// for the next time.
QCoro::Task<std::shared_ptr<Task>> show(QWidget *context, std::shared_ptr<NetworkGroupController> group,
                                        MinersTask::Miners miners);

} // namespace update_firmware_dialog
