#pragma once

#include "runtime/logging/log_output.h"

#include <memory>

// Passes to the wrapped output only the events at or above its level.
class AppLoggingOutputFilter : public LogOutput {
public:
    AppLoggingOutputFilter(std::shared_ptr<LogOutput> output, LogLevel level)
        : _output(std::move(output)), _level(level)
    { }

    void open() override { _output->open(); }
    bool accepts(LogLevel level) const override { return level >= _level && _output->accepts(level); }
    void output(const LogEvent &event) override
    {
        if (accepts(event.level))
            _output->output(event);
    }
    void flush() override { _output->flush(); }
    // On the thread that the output runs on.
    void setLevel(LogLevel level) { _level = level; }
    void close() override { _output->close(); }

private:
    std::shared_ptr<LogOutput> _output;
    LogLevel _level;
};
