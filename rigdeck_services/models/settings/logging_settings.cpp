/*
 * Holds the limits, levels and folder of the logging service, and reads, writes and combines them.
 * The folder is the one value that may be unknown: it is asked for whenever a record is
 * constructed and is empty until the shell has resolved it. The order of calls therefore matters,
 * and merge exists to fill in that folder later.
 */
#include "models/settings/logging_settings.h"

#include "models/settings/settings_json.h"
#include "util/files/base_directories.h"

QString LoggingSettings::defaultLogFilesPath()
{
    return BaseDirectories::defaultLogsDirectory().value_or(QString());
}

// Computed on every call: the shell resolves the log folder only during its warm-up.
LoggingSettings LoggingSettings::defaults()
{
    return LoggingSettings();
}

LoggingSettings LoggingSettings::fromJson(const Json &json)
{
    settings_json::requireObject(json, "logging settings");
    // Construction looks up the log folder, so a missing key takes the folder known at the time of
    // reading, not at the time of saving.
    LoggingSettings result;
    result.memoryLogsLimit = settings_json::optionalInteger(json, "memoryLogsLimit", {0, maxMemoryLogsLimit})
                                 .value_or(result.memoryLogsLimit);
    result.fileLoggingLevel = settings_json::optionalEnum<LogLevel>(json, "fileLoggingLevel", "a log level")
                                  .value_or(result.fileLoggingLevel);
    result.logFilesPath = settings_json::optionalText(json, "logFilesPath").value_or(result.logFilesPath);
    result.memoryLoggingLevel =
        settings_json::optionalEnum<LogLevel>(json, "memoryLoggingLevel", "a log level")
            .value_or(result.memoryLoggingLevel);
    return result;
}

Json LoggingSettings::toJson() const
{
    // The folder is written even when it came from the default, so a stored record keeps it if the
    // default later changes.
    return Json{{"memoryLogsLimit", memoryLogsLimit},
                {"fileLoggingLevel", fileLoggingLevel},
                {"logFilesPath", logFilesPath},
                {"memoryLoggingLevel", memoryLoggingLevel}};
}

LoggingSettings LoggingSettings::copyWith(std::optional<int> memoryLogsLimit,
                                          std::optional<LogLevel> fileLoggingLevel,
                                          std::optional<QString> logFilesPath,
                                          std::optional<LogLevel> memoryLoggingLevel) const
{
    LoggingSettings result = *this;
    // Each value not given falls back on the one just copied. An empty folder text counts as given
    // and clears the path, which a later merge can fill.
    result.memoryLogsLimit = memoryLogsLimit.value_or(result.memoryLogsLimit);
    result.fileLoggingLevel = fileLoggingLevel.value_or(result.fileLoggingLevel);
    result.logFilesPath = logFilesPath.value_or(result.logFilesPath);
    result.memoryLoggingLevel = memoryLoggingLevel.value_or(result.memoryLoggingLevel);
    return result;
}

LoggingSettings LoggingSettings::merge(const LoggingSettings &other) const
{
    LoggingSettings result = *this;
    // The limit and the levels always hold a value, so there is no telling a default from a
    // choice, and they stay as they are.
    if (result.logFilesPath.isEmpty())
        result.logFilesPath = other.logFilesPath;
    return result;
}
