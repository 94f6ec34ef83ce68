#pragma once

#include "models/settings/logging_settings.h"
#include "runtime/logging/app_logger.h"
#include "runtime/logging/logger_names_enum.h"
#include "services/logging_service/app_memory_log_output.h"
#include "util/streams/stream_subject.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppLoggingOutputFilter;
class SessionLogOutput;
class SettingsService;
class SharedLogger;

// The process-wide owner of the shared logger and its outputs; one logging session at a time.
//
// A session writes to "current.log" in the application support directory (every event),
// to a file of its own in the log folder (when file logging is on) and to the memory ring
// of the logs panel. Starting a session copies the previous "current.log" to
// "last-session.log". A session runs from the process's first `initialize` to its end: new
// logging settings apply to the running session (the ring's level and size, the session file's
// level and folder), so that "current.log" holds the whole session and the ring keeps its lines;
// a service made again after `dispose` (the window restarted in place, as a settings reset does)
// goes on with the same session, its files appended to, and a ring of its own. Each file is kept
// within AppFileLogOutput's limit, its oldest part dropped past it. While the service
// lives, Qt's warnings and errors are logged too (QtMessageRelay). The files are opened, masked,
// printed and written on a log writer's thread, in order, the settings' changes of the files
// among the events; everything else runs on the main thread. Disposing of the service waits for
// the files.
class LoggingService {
public:
    // Starts a session unless one runs. The first settings service given is kept for the
    // later sessions; without one the logging settings are the defaults.
    static void initialize(std::shared_ptr<SettingsService> settingsService);
    // Closes the session's files (flushed first) and forgets the settings service; a service
    // made again in this process goes on with the session.
    static void dispose();
    // Disposes of the service and ends the session: the next service starts a new one, as the
    // next process does (tests start clean).
    static void endSession();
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
    // `continued`: the session began with an earlier service of this process.
    LoggingService(std::chrono::system_clock::time_point sessionStart, bool continued);
    static void copySessionFile(const std::optional<QString> &current, const std::optional<QString> &last);
    // Each later publication of settings applies to the running session.
    static void listenToSettings();
    // The outputs take `settings`; nothing changes when they hold them already.
    void apply(const LoggingSettings &settings);

    const std::shared_ptr<SharedLogger> &sharedLogger();

    std::chrono::system_clock::time_point _sessionStart;
    bool _continued;
    std::shared_ptr<SharedLogger> _logger;
    std::shared_ptr<AppMemoryLogOutput> _memoryOutput;
    // The settings the outputs were made with or last took.
    LoggingSettings _applied;
    // Owned by the logger: the ring's filter (main thread) and the session file (writer thread).
    AppLoggingOutputFilter *_ringFilter = nullptr;
    SessionLogOutput *_sessionFile = nullptr;
    // The copy of "current.log" to "last-session.log", which the log writer runs before it
    // opens this session's files.
    std::function<void()> _handOver;
};
