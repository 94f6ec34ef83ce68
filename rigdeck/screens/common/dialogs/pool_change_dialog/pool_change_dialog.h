#pragma once

#include <QCoro/QCoroTask>
#include <memory>

class PoolsChangeController;
class QWidget;
class Task;

// The pool change dialog (178 × 114 u2, fitted into the window): the preset chooser or the
// preset's name and description, then the three pool slots. For devices it completes with the
// task of the change (none when dismissed); for a preset it stores the preset and completes
// with none. The caller keeps and disposes the controller.
namespace pool_change_dialog {

QCoro::Task<std::shared_ptr<Task>> show(QWidget *context, PoolsChangeController &controller);

} // namespace pool_change_dialog
