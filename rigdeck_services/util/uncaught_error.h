#pragma once

#include <exception>

// Reports an error that no caller can receive (a listener's failure, a run nobody awaits).
// It goes to Qt's message handler at critical level, where the logging service picks it up.
void reportUncaughtError(const char *where, const std::exception_ptr &error);
