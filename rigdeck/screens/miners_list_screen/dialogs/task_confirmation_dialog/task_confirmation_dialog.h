#pragma once

#include "screens/common/dialogs/confirmation_request.h"

#include <QCoro/QCoroTask>
#include <memory>

class QWidget;
class Task;
class UiTheme;

// The question asked before a task from the device list is queued: the task's type and action,
// the number of devices, and colours by danger. A chain is judged by its first step.
namespace task_confirmation_dialog {

// The dangerous types ask in the danger colour, or in the success colour when every device of
// the task (it has some) runs a firmware that is all the application removes; the others in the
// default colours. Ctrl held confirms at once, except for removing or resetting firmware.
ConfirmationRequest requestFor(const Task &task, const UiTheme &theme);

// The task when the user confirms it; none when declined or closed, and at once for no task.
QCoro::Task<std::shared_ptr<Task>> show(QWidget *context, std::shared_ptr<Task> task);

} // namespace task_confirmation_dialog
