#pragma once

#include "runtime/device_ip_address.h"
#include "runtime/logging/app_log_message.h"
#include "runtime/logging/log_level.h"
#include "runtime/logging/log_text.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class SharedLogger;

// A named logger. Cheap to make: fetch one for each use (`LoggingService::logger`) and do
// not keep it, since a new logging session replaces the logger it writes through and the
// calls of an older facade are dropped.
//
// A line's tags are the device address (when given), the logger's name, then the caller's.
class AppLogger {
public:
    // Without a shared logger the facade writes nothing.
    AppLogger(QString name, std::shared_ptr<SharedLogger> logger);

    struct TraceOptions {
        std::optional<LogText> error;
        std::optional<DeviceIpAddress> ip;
        QStringList tags;
    };
    struct WarningOptions {
        std::optional<LogText> error;
        std::optional<QString> stackTrace;
    };

    void t(const QString &message, TraceOptions options = {}) const;
    void d(const QString &message, QStringList tags = {}) const;
    void i(const QString &message, QStringList tags = {}) const;
    void w(const QString &message, WarningOptions options = {}) const;
    void e(const QString &message, std::optional<LogText> error,
           std::optional<QString> stackTrace = {}) const;

    // The common path of the calls above; nothing happens once the shared logger is closed.
    void log(LogLevel level, const LogText &message, std::optional<LogText> error = {},
             const std::optional<DeviceIpAddress> &address = {}, std::optional<QString> stackTrace = {},
             QStringList tags = {}) const;

    // Whether a line at `level` would be written anywhere now, so that a caller may skip making
    // it; the lowest such level (`nothing` when none is).
    bool takes(LogLevel level) const;
    LogLevel lowestTaken() const;

    // Writes a line that a worker sent back. A line at a level that is only a threshold
    // (all, nothing, off) is dropped instead of failing the callback that relays it.
    void logLeveled(const LeveledLogMessage &message, const DeviceIpAddress &address) const;

    const QString &name() const { return _name; }

private:
    QString _name;
    std::shared_ptr<SharedLogger> _logger;
};
