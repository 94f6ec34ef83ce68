#pragma once

#include "runtime/device_ip_address.h"
#include "runtime/logging/log_level.h"
#include "runtime/logging/log_text.h"

#include <QString>
#include <QStringList>
#include <optional>

// The message of one log event: its text (an application error's key with its arguments, or
// plain English) and the tags printed before it.
class AppLogMessage {
public:
    explicit AppLogMessage(LogText message, QStringList tags = {})
        : message(std::move(message)), tags(std::move(tags))
    { }

    // Each tag in square brackets, with nothing between them.
    QString getTagsString() const;
    // The tags text directly followed by the message's text.
    QString toString() const { return getTagsString() + message.toString(); }

    LogText message;
    QStringList tags;
};

// A log line made where no logger exists (a worker thread): it travels to the main thread
// as a plain value and is written there with `AppLogger::logLeveled`.
class LeveledLogMessage : public AppLogMessage {
public:
    struct Options {
        std::optional<LogText> error;
        std::optional<QString> stackTrace;
        QStringList tags;
    };

    LeveledLogMessage(DeviceIpAddress address, LogLevel level, LogText message, Options options = {})
        : AppLogMessage(std::move(message), std::move(options.tags)), level(level),
          error(std::move(options.error)), stackTrace(std::move(options.stackTrace)),
          address(std::move(address))
    { }

    LeveledLogMessage copyWith(QStringList tags) const
    {
        LeveledLogMessage copy = *this;
        copy.tags = std::move(tags);
        return copy;
    }

    LogLevel level;
    std::optional<LogText> error;
    std::optional<QString> stackTrace;
    DeviceIpAddress address;
};
