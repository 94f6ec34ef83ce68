#pragma once

#include "models/tasks/base/miners_task.h"

#include <QCoro/QCoroTask>
#include <memory>

class QWidget;
class Task;

// Asks how the maker's firmware goes onto the chosen stock Antminer devices.
namespace install_firmware_dialog {

// The installation task, or none when the selection holds no device to serve (said in an
// information dialog) or the dialog was cancelled; the inputs are kept for the next time.
QCoro::Task<std::shared_ptr<Task>> show(QWidget *context, MinersTask::Miners miners);

} // namespace install_firmware_dialog
