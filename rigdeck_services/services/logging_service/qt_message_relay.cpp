#include "services/logging_service/qt_message_relay.h"

#include "runtime/logging/secret_redactor.h"
#include "services/logging_service/logging_service.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <optional>

namespace {

// Read by whichever thread raises a message.
std::atomic<QtMessageHandler> previousHandler = nullptr;
// A message raised while its own thread writes a relayed one (a failing log file, say) goes
// to the console only, so that it cannot loop.
thread_local bool writing = false;

std::optional<LogLevel> logLevelOf(QtMsgType type)
{
    switch (type) {
    case QtWarningMsg:
        return LogLevel::warning;
    case QtCriticalMsg:
        return LogLevel::error;
    case QtFatalMsg:
        return LogLevel::fatal;
    case QtDebugMsg:
    case QtInfoMsg:
        break;
    }
    return std::nullopt;
}

void writeToLog(LogLevel level, const QString &message)
{
    if (writing)
        return;
    writing = true;
    LoggingService::logger(LoggerNamesEnum::exceptions).log(level, message);
    writing = false;
}

void relay(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString masked = SecretRedactor::redact(message);
    const auto level = logLevelOf(type);
    auto *app = QCoreApplication::instance();
    if (level && app && !writing) {
        // Logging lives on the main thread (a fatal message from elsewhere ends the process
        // before its queued line is written).
        if (QThread::currentThread() == app->thread())
            writeToLog(*level, masked);
        else
            QMetaObject::invokeMethod(
                app, [level = *level, masked] { writeToLog(level, masked); }, Qt::QueuedConnection);
    }
    if (const QtMessageHandler previous = previousHandler.load())
        previous(type, context, masked);
}

} // namespace

void QtMessageRelay::install()
{
    if (!previousHandler.load())
        previousHandler = qInstallMessageHandler(relay);
}

void QtMessageRelay::uninstall()
{
    if (const QtMessageHandler previous = previousHandler.exchange(nullptr))
        qInstallMessageHandler(previous);
}
