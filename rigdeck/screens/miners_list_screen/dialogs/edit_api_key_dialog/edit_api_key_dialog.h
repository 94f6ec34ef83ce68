#pragma once

#include "models/tasks/base/miners_task.h"

#include <QCoro/QCoroTask>
#include <memory>

class QWidget;
class Task;

// Asks which API key to add to the devices (with its description) or to remove from them.
namespace edit_api_key_dialog {

// The task, or none when cancelled.
QCoro::Task<std::shared_ptr<Task>> show(QWidget *context, MinersTask::Miners miners);

} // namespace edit_api_key_dialog
