/*
 * Funnels the per-level calls and the lines relayed from workers into one method, which drops what
 * no output takes, gathers the tags and hands a timestamped event to the shared logger. The facade
 * itself holds only a name and a shared pointer, which may be null, so each path to the logger
 * tests it first.
 */
#include "runtime/logging/app_logger.h"

#include "runtime/logging/log_event.h"
#include "runtime/logging/shared_logger.h"

#include <chrono>

AppLogger::AppLogger(QString name, std::shared_ptr<SharedLogger> logger)
    : _name(std::move(name)), _logger(std::move(logger))
{ }

void AppLogger::t(const QString &message, TraceOptions options) const
{
    log(LogLevel::trace, message, std::move(options.error), options.ip, {}, std::move(options.tags));
}

void AppLogger::d(const QString &message, QStringList tags) const
{
    log(LogLevel::debug, message, {}, {}, {}, std::move(tags));
}

void AppLogger::i(const QString &message, QStringList tags) const
{
    log(LogLevel::info, message, {}, {}, {}, std::move(tags));
}

void AppLogger::w(const QString &message, WarningOptions options) const
{
    log(LogLevel::warning, message, std::move(options.error), {}, std::move(options.stackTrace));
}

void AppLogger::e(const QString &message, std::optional<LogText> error,
                  std::optional<QString> stackTrace) const
{
    log(LogLevel::error, message, std::move(error), {}, std::move(stackTrace));
}

void AppLogger::log(LogLevel level, const LogText &message, std::optional<LogText> error,
                    const std::optional<DeviceIpAddress> &address, std::optional<QString> stackTrace,
                    QStringList tags) const
{
    // A line that no output takes is not even made (a level that is only a threshold goes on,
    // for the shared logger to refuse).
    if (!_logger || _logger->isClosed() || (isEventLevel(level) && !_logger->takes(level)))
        return;
    QStringList allTags;
    if (address)
        allTags << address->toString();
    allTags << _name << tags;
    _logger->log({.level = level,
                  .message = AppLogMessage(message, std::move(allTags)),
                  .error = std::move(error),
                  .stackTrace = std::move(stackTrace),
                  .time = std::chrono::system_clock::now()});
}

void AppLogger::logLeveled(const LeveledLogMessage &message, const DeviceIpAddress &address) const
{
    // Tested here because the common path lets threshold levels through to the shared logger.
    if (!isEventLevel(message.level))
        return;
    // The address given by the caller is used, not the one stored in the message. The event's time
    // is taken in the common path, so it tells when the line was relayed, not when the worker made
    // it.
    log(message.level, message.message, message.error, address, message.stackTrace, message.tags);
}

bool AppLogger::takes(LogLevel level) const
{
    return _logger && _logger->takes(level);
}

LogLevel AppLogger::lowestTaken() const
{
    // The table runs from lowest to highest, so the first level taken is the lowest: if warning
    // and error are taken and nothing below them, the walk ends at warning.
    for (const auto &[level, name] : EnumNames<LogLevel>::table)
        if (takes(level))
            return level;
    // This ranks above each event level, so a caller testing `level >= lowestTaken()` skips them
    // all.
    return LogLevel::nothing;
}
