#include "exceptions/app_exception.h"

#include <QCoreApplication>
#include <QThread>

namespace {
AppException::LogSink &logSink()
{
    static AppException::LogSink sink;
    return sink;
}

bool onMainThread()
{
    const auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
} // namespace

AppException::AppException(std::optional<QString> message, Options options)
    : _message(std::move(message)), _messageParams(std::move(options.messageParams)),
      _innerError(std::move(options.innerError)), _what(toString().toStdString())
{
    // The logger lives on the main thread; exceptions made in workers are logged by no one.
    if (!onMainThread() || !logSink())
        return;
    // Creating an error must not fail because writing it down did.
    try {
        logSink()(options.suppressLogging ? LogLevel::trace : LogLevel::error, *this);
    } catch (...) { }
}

QString AppException::toString() const
{
    if (_message)
        return *_message;
    if (_innerError)
        return *_innerError;
    return QStringLiteral("Unknown error");
}

void AppException::setLogSink(LogSink sink)
{
    logSink() = std::move(sink);
}

QString exceptionText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppException &e) {
        return e.toString();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}
