#pragma once

#include "exceptions/app_exception.h"

// An iteration with nothing to do on its device (for example settings that are already in
// place). The task records it as that iteration's error, like any other.
class TaskSkipException : public AppException {
public:
    using AppException::AppException;
};
