#pragma once

#include "services/logging_service/log_event.h"

// One destination of the shared logger's printed events.
class LogOutput {
public:
    virtual ~LogOutput() = default;
    virtual void open() { }
    // May throw; the shared logger reports the failure and does not pass the event on.
    virtual void output(const LogEvent &event) = 0;
    virtual void close() { }
};
