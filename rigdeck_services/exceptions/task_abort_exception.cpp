/*
 * Builds the abort message at construction, from the title and who stopped the task.
 */
#include "exceptions/task_abort_exception.h"

TaskAbortException::TaskAbortException(const QString &title, bool byUser)
    : AppException(QStringLiteral("Task %1 where aborted by %2")
                       .arg(title, byUser ? QStringLiteral("user") : QStringLiteral("system")))
{ }
