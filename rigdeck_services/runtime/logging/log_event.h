#pragma once

#include "runtime/logging/app_log_message.h"
#include "runtime/logging/log_level.h"

#include <QByteArray>
#include <QStringList>
#include <chrono>
#include <optional>

// All, nothing and off only serve as thresholds; no event is logged at them.
constexpr bool isEventLevel(LogLevel level)
{
    return level != LogLevel::all && level != LogLevel::nothing && level != LogLevel::off;
}

// One event of the shared logger: what was logged, when, and the lines it printed as.
struct LogEvent {
    LogLevel level;
    AppLogMessage message;
    std::optional<LogText> error;
    std::optional<QString> stackTrace;
    std::chrono::system_clock::time_point time;
    // Filled by the shared logger before the outputs see the event: the printed lines, and
    // the same lines joined and ended by line feeds in UTF-8, as files hold them.
    QStringList lines;
    QByteArray text;
};
