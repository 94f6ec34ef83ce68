#pragma once

#include "models/tasks/base/miners_task.h"

#include <QCoro/QCoroTask>
#include <memory>

class QWidget;
class Task;

// Asks where the devices' diagnostic reports go and why they are exported.
namespace export_diagnostic_report_dialog {

// The export task, or none when cancelled; the folder is kept for the next time.
QCoro::Task<std::shared_ptr<Task>> show(QWidget *context, MinersTask::Miners miners);

} // namespace export_diagnostic_report_dialog
