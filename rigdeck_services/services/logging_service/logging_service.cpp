/*
 * Holds the process-wide logging service and the state that outlives it. Initializing connects
 * named loggers, exceptions and Qt messages to the service; the outputs are built only when a
 * logger is first asked for, from the settings of that moment. Later settings reach those outputs
 * through a subscription. Disposing undoes the connections but keeps the session start, so a
 * service made afterwards continues the same session until endSession forgets it.
 */
#include "services/logging_service/logging_service.h"

#include "exceptions/app_exception.h"
#include "models/settings/logging_settings.h"
#include "runtime/logging/app_log_printer.h"
#include "runtime/logging/named_logger.h"
#include "runtime/logging/shared_logger.h"
#include "services/logging_service/app_file_log_output.h"
#include "services/logging_service/app_logging_output_filter.h"
#include "services/logging_service/qt_message_relay.h"
#include "services/logging_service/session_log_output.h"
#include "services/settings_service/settings_service.h"
#include "util/files/base_directories.h"

#include <QDir>
#include <QFile>

namespace {

// Kept apart from the service because the session start has to survive its disposal.
struct LoggingState {
    std::unique_ptr<LoggingService> service;
    // The start of the process's logging session, once a service has begun it.
    std::optional<std::chrono::system_clock::time_point> sessionStart;
    // Set by the first initialize that brings one, and kept until dispose.
    std::shared_ptr<SettingsService> settingsService;
    Subscription settingsSubscription;
};

// A function-local static is built at first use, so it does not depend on the order in which other
// globals are initialized.
LoggingState &state()
{
    static LoggingState value;
    return value;
}

// Gives nothing when there is no support directory; the session then has no current.log and no
// copy of the last one.
std::optional<QString> supportFile(const char *name)
{
    const auto &support = BaseDirectories::appSupportDirectory();
    if (!support)
        return std::nullopt;
    return QDir(*support).filePath(QString::fromLatin1(name));
}

// The name of a session's own file: its start time, with "-" for ":" so any system takes it.
QString sessionFileName(std::chrono::system_clock::time_point start)
{
    return AppLogPrinter::formatLocalTime(start, QLatin1Char(' '))
               .replace(QLatin1Char(':'), QLatin1Char('-')) +
           QStringLiteral(".log");
}

// The message (empty when there is none) with its arguments, and the inner error.
void logException(AppException::LogLevel level, const AppException &error)
{
    // Trace stays trace; every other exception level is logged as an error.
    LoggingService::logger(LoggerNamesEnum::exceptions)
        .log(level == AppException::LogLevel::trace ? LogLevel::trace : LogLevel::error,
             LogText(error.message().value_or(QString()), error.messageParams()), error.innerError());
}

} // namespace

LoggingService::LoggingService(std::chrono::system_clock::time_point sessionStart, bool continued)
    : _sessionStart(sessionStart), _continued(continued)
{
    // Only a new session has an earlier log to save. A continued one leaves this empty, as
    // current.log then holds its own earlier lines. The paths are captured by value, so the call
    // does not need the service.
    if (!continued)
        _handOver = [current = currentSessionFilePath(), last = lastSessionFilePath()] {
            copySessionFile(current, last);
        };
}

LoggingService::~LoggingService()
{
    // When no logger was ever made, nobody has taken over the hand-over, so the copy is made here.
    // Otherwise _handOver was moved into the logger and is empty.
    if (_logger)
        _logger->close();
    else if (_handOver)
        _handOver();
}

void LoggingService::initialize(std::shared_ptr<SettingsService> settingsService)
{
    auto &s = state();
    if (!s.settingsService)
        s.settingsService = std::move(settingsService);
    if (!s.service) {
        // A start time left by an earlier service means the same session goes on: it keeps its
        // file name and appends to current.log.
        const bool continued = s.sessionStart.has_value();
        if (!continued)
            s.sessionStart = std::chrono::system_clock::now();
        s.service.reset(new LoggingService(*s.sessionStart, continued));
        setNamedLoggerSource([](LoggerNamesEnum name) { return instance()->getOrCreateLogger(name); });
    }
    // Checked apart from the service, so that a later call bringing the first settings service
    // still subscribes.
    if (!s.settingsSubscription.active())
        listenToSettings();
    AppException::setLogSink(logException);
    QtMessageRelay::install();
}

void LoggingService::dispose()
{
    if (!state().service)
        return;
    // The order matters: settings changes and the logger source are cut off first, because the
    // source calls through instance(), which is null once the service is reset.
    state().settingsSubscription.cancel();
    setNamedLoggerSource({});
    state().service.reset();
    // A later start (a new services manager) brings a settings service of its own.
    state().settingsService.reset();
    AppException::setLogSink({});
    QtMessageRelay::uninstall();
}

void LoggingService::endSession()
{
    // Disposing first closes the outputs of the session; without a start time the next initialize
    // begins a new one.
    dispose();
    state().sessionStart.reset();
}

LoggingService *LoggingService::instance()
{
    return state().service.get();
}

AppLogger LoggingService::logger(LoggerNamesEnum name)
{
    return namedLogger(name);
}

AppLogger LoggingService::getOrCreateLogger(LoggerNamesEnum name)
{
    // Loggers differ only in name and share one logger behind them; the first call builds it
    // together with its outputs.
    return AppLogger(enumNameText(name), sharedLogger());
}

void LoggingService::flush()
{
    // Does nothing without a service, but with one it builds the logger if none exists yet.
    if (auto *service = instance())
        service->sharedLogger()->flush();
}

std::optional<QString> LoggingService::currentSessionFilePath()
{
    return supportFile("current.log");
}

std::optional<QString> LoggingService::lastSessionFilePath()
{
    return supportFile("last-session.log");
}

// The previous session's log survives as "last-session.log"; failures cost only that copy.
void LoggingService::copySessionFile(const std::optional<QString> &current,
                                     const std::optional<QString> &last)
{
    if (!current || !last || !QFile::exists(*current))
        return;
    // QFile::copy does not overwrite an existing file, so the older copy has to go first.
    QFile::remove(*last);
    if (QFile::copy(*current, *last))
        QFile::setPermissions(*last, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void LoggingService::listenToSettings()
{
    auto &s = state();
    if (!s.settingsService)
        return;
    // The value handed over while subscribing is the one the session starts from: no change.
    s.settingsSubscription = s.settingsService->stream().listen([](const AppSettings &settings) {
        // Looks the service up at each change instead of capturing it, so the callback holds no
        // pointer that could go stale.
        if (state().service)
            state().service->apply(settings.logging);
    });
}

void LoggingService::apply(const LoggingSettings &settings)
{
    // Until the first logger is made, the outputs take the settings of that moment.
    if (!_logger || settings == _applied)
        return;
    _applied = settings;
    _memoryOutput->setCapacity(settings.memoryLogsLimit);
    _ringFilter->setLevel(settings.memoryLoggingLevel);
    // The session file is changed by a call posted to the logger, unlike the ring above. The
    // folder and level are copied into it, since the settings reference may be gone when it runs.
    _logger->post([file = _sessionFile, folder = settings.logFilesPath, level = settings.fileLoggingLevel] {
        file->retarget(folder, level);
    });
}

const std::shared_ptr<SharedLogger> &LoggingService::sharedLogger()
{
    const auto &settingsService = state().settingsService;
    // Defaults serve a process that logs without a settings service.
    const LoggingSettings settings =
        settingsService ? settingsService->settings().logging : LoggingSettings::defaults();
    if (!_memoryOutput)
        _memoryOutput = std::make_shared<AppMemoryLogOutput>(settings.memoryLogsLimit);
    if (_logger)
        return _logger;

    // Both outputs exist whatever the levels, so that later settings can turn them on.
    _applied = settings;
    std::vector<std::unique_ptr<LogOutput>> files;
    auto sessionFile = std::make_unique<SessionLogOutput>(sessionFileName(_sessionStart),
                                                          settings.logFilesPath, settings.fileLoggingLevel);
    // The raw pointer is taken before ownership moves on to the logger; apply uses it later, so it
    // is valid only while the logger keeps its outputs.
    _sessionFile = sessionFile.get();
    files.push_back(std::move(sessionFile));
    // Truncating is right only for a new session, whose predecessor's log is saved by the
    // hand-over; a continued session would lose its own earlier lines.
    if (const auto current = currentSessionFilePath())
        files.push_back(std::make_unique<AppFileLogOutput>(
            *current, _continued ? AppFileLogOutput::Mode::append : AppFileLogOutput::Mode::truncate));
    std::vector<std::unique_ptr<LogOutput>> ring;
    auto ringFilter = std::make_unique<AppLoggingOutputFilter>(_memoryOutput, settings.memoryLoggingLevel);
    // Kept for setLevel in apply; the logger owns the filter, while the memory output behind it is
    // shared with this service.
    _ringFilter = ringFilter.get();
    ring.push_back(std::move(ringFilter));
    // The exchange leaves _handOver empty, so the destructor cannot copy the file a second time,
    // by then with this session's lines in it.
    _logger = std::make_shared<SharedLogger>(std::move(ring), std::move(files), std::exchange(_handOver, {}));
    return _logger;
}
