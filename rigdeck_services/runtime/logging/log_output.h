#pragma once

#include "runtime/logging/log_event.h"

#include <exception>
#include <memory>
#include <vector>

// One destination of the shared logger's printed events.
class LogOutput {
public:
    virtual ~LogOutput() = default;
    virtual void open() { }
    // Whether the output wants events of `level`; those it does not want need no printing.
    virtual bool accepts(LogLevel) const { return true; }
    // May throw; the shared logger reports the failure and does not pass the event on.
    virtual void output(const LogEvent &event) = 0;
    // Writes out what `output` left buffered.
    virtual void flush() { }
    virtual void close() { }
};

// Says on the standard output that an output failed to `what` (open, write).
void reportLogOutputFailure(const char *what, const std::exception &error);

// Opens each output and keeps those that opened; one that fails is reported and left out.
std::vector<std::unique_ptr<LogOutput>> openOutputs(std::vector<std::unique_ptr<LogOutput>> outputs);

// Gives `event` to each output that accepts its level, in order. A failing output is reported
// on the standard output, and the later outputs miss the event.
void passToOutputs(const std::vector<std::unique_ptr<LogOutput>> &outputs, const LogEvent &event);
