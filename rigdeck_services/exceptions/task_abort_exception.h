#pragma once

#include "exceptions/app_exception.h"

// A task stopped before its end, by the user or by the system (the miners service stopping
// its background work). Callers that abort tasks themselves take it as a normal end.
class TaskAbortException : public AppException {
public:
    TaskAbortException(const QString &title, bool byUser);
};
