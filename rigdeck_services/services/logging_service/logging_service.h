#pragma once

#include "runtime/logging/app_logger.h"
#include "runtime/logging/logger_names_enum.h"
#include "services/logging_service/app_memory_log_output.h"
#include "util/streams/stream_subject.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class SettingsService;
class SharedLogger;

// The process-wide owner of the shared logger and its outputs; one logging session at a time.
//
// A session writes to "current.log" in the application support directory (every event),
// to a file of its own in the log folder (when file logging is on) and to the memory ring
// of the logs panel. Starting a session copies the previous "current.log" to
// "last-session.log". Each publication of new settings ends the session and starts another
// with them. While the service lives, Qt's warnings and errors are logged too
// (QtMessageRelay). The files are opened, masked, printed and written on a log writer's thread,
// in order; everything else runs on the main thread. A session that ends because the settings
// changed hands its files over without a wait: the next session's writer first lets the old
// one write out all it holds, then copies "current.log", then opens the files anew. Disposing
// of the service waits for all of it.
class LoggingService {
public:
    // Starts a session unless one runs. The first settings service given is kept for the
    // later sessions; without one the logging settings are the defaults.
    static void initialize(std::shared_ptr<SettingsService> settingsService);
    // Ends the session (its files are flushed and closed) and forgets the settings service.
    static void dispose();
    static LoggingService *instance();

    // A logger of the running session; without a session, one that writes nothing.
    static AppLogger logger(LoggerNamesEnum name);
    AppLogger getOrCreateLogger(LoggerNamesEnum name);

    // The ring of the logs panel; absent until the session's first logger is made.
    std::shared_ptr<AppMemoryLogOutput> memoryOutput() const { return _memoryOutput; }

    // Returns once the running session's files hold every event logged so far, and
    // "last-session.log" holds what the previous session logged.
    static void flush();

    // Absent while the application support directory is unknown.
    static std::optional<QString> currentSessionFilePath();
    static std::optional<QString> lastSessionFilePath();

    ~LoggingService();
    LoggingService(const LoggingService &) = delete;
    LoggingService &operator=(const LoggingService &) = delete;

private:
    // `previousSession` finishes the files of the session this one replaces, if any.
    explicit LoggingService(std::function<void()> previousSession);
    static void startSession(std::function<void()> previousSession = {});
    static void endSession();
    // Ends the logging of this session without waiting for its files; the returned work
    // finishes them.
    std::function<void()> release();
    static void copySessionFile(const std::optional<QString> &current, const std::optional<QString> &last);
    // Each later publication of settings replaces the running session.
    static void listenToSettings();

    const std::shared_ptr<SharedLogger> &sharedLogger();

    std::chrono::system_clock::time_point _sessionStart;
    std::shared_ptr<SharedLogger> _logger;
    std::shared_ptr<AppMemoryLogOutput> _memoryOutput;
    // What the log writer does before it opens this session's files: the previous session's
    // files finished, then the copy of "current.log". Run by the logger's writer once there is
    // one; passed on to the next session when there is none yet.
    std::function<void()> _handOver;
};
