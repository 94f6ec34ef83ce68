#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>
#include <string>

// The base of the errors the application raises itself.
//
// `message` is a translation key (when the user sees it) or plain English; `messageParams`
// are its positional arguments; `innerError` is the text of whatever caused it. The
// exception writes itself to the `exceptions` logger when it is created on the main thread
// and a logger is installed; copies (rethrows, hand-overs between threads) log nothing.
struct AppExceptionOptions {
    std::optional<QString> innerError;
    std::optional<QStringList> messageParams;
    bool suppressLogging = false;
};

class AppException : public std::exception {
public:
    using Options = AppExceptionOptions;
    enum class LogLevel { trace, error };
    // Receives each exception created, with the level it is logged at.
    using LogSink = std::function<void(LogLevel, const AppException &)>;

    explicit AppException(std::optional<QString> message, Options options = {});

    const std::optional<QString> &message() const { return _message; }
    const std::optional<QStringList> &messageParams() const { return _messageParams; }
    const std::optional<QString> &innerError() const { return _innerError; }

    // The message; else the inner error's text; else "Unknown error".
    QString toString() const;
    const char *what() const noexcept override { return _what.c_str(); }

    // Installed by the logging service on the main thread; an empty sink logs nothing.
    static void setLogSink(LogSink sink);

private:
    std::optional<QString> _message;
    std::optional<QStringList> _messageParams;
    std::optional<QString> _innerError;
    std::string _what;
};

// Invalid user input, such as a malformed address or range. Always logged at error level.
class ValidationException : public AppException {
public:
    explicit ValidationException(const QString &message, std::optional<QStringList> messageParams = {})
        : AppException(message, {.messageParams = std::move(messageParams)})
    { }
};

// Text of any caught exception: an AppException's toString(), else what().
QString exceptionText(const std::exception_ptr &error);
