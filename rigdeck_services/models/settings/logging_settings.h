#pragma once

#include "runtime/logging/log_level.h"
#include "util/json/json.h"

#include <QString>
#include <optional>

// What the logging service writes where. A default-constructed record holds the defaults;
// the default log folder is the one the shell resolved at start-up (empty before that).
class LoggingSettings {
public:
    static LoggingSettings defaults();

    // Missing keys take the defaults.
    static LoggingSettings fromJson(const Json &json);
    Json toJson() const;

    LoggingSettings copyWith(std::optional<int> memoryLogsLimit = {},
                             std::optional<LogLevel> fileLoggingLevel = {},
                             std::optional<QString> logFilesPath = {},
                             std::optional<LogLevel> memoryLoggingLevel = {}) const;
    // This record's values; only an empty log folder is taken from the other.
    LoggingSettings merge(const LoggingSettings &other) const;

    bool operator==(const LoggingSettings &) const = default;

    int memoryLogsLimit = 2048; // events kept for the logs panel
    // Each kept event holds its lines: a ring beyond this would hold hundreds of megabytes.
    static constexpr int maxMemoryLogsLimit = 100'000;
    LogLevel fileLoggingLevel = LogLevel::off;
    QString logFilesPath = defaultLogFilesPath();
    LogLevel memoryLoggingLevel = LogLevel::info;

private:
    static QString defaultLogFilesPath();
};
