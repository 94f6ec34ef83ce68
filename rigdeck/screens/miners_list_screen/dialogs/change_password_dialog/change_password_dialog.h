#pragma once

#include "models/tasks/base/miners_task.h"
#include "screens/miners_list_screen/miners_list_dialogs.h"

#include <QCoro/QCoroTask>
#include <memory>

class NetworkGroupController;
class QWidget;

// Asks for the devices' current and new password; its task may keep the new password for the
// group's next logins once it has changed a device.
namespace change_password_dialog {

// The task, or none when cancelled.
QCoro::Task<CreatedTask> show(QWidget *context, std::shared_ptr<NetworkGroupController> group,
                              MinersTask::Miners miners);

} // namespace change_password_dialog
