#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

// A text of a log event as the code gave it: plain English, or an application error's
// translation key with its positional arguments. Key and arguments stay apart in the event so
// that each reader words them in its own language (the logs panel in the user's, the log files
// in English); where no translation is at hand the text reads as `toString` gives it.
struct LogText {
    // Implicit: a plain text is a log text without arguments.
    LogText(QString text = {}, std::optional<QStringList> params = {})
        : text(std::move(text)), params(std::move(params))
    { }

    // An application error's message and arguments (an empty text without a message); any
    // other error's text.
    static LogText ofError(const std::exception_ptr &error);

    // The text and, when there are arguments (even none), ": " and the arguments joined by ", ".
    QString toString() const;

    bool operator==(const LogText &) const = default;

    QString text;
    std::optional<QStringList> params;
};
