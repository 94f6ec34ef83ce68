#pragma once

#include "runtime/logging/log_event.h"

#include <QChar>
#include <QStringList>
#include <chrono>
#include <functional>

// Turns an event into its printed lines: the time, "[" level letter "]", the tags and the
// message on the first line, then the error and the stack trace, each as it is.
class AppLogPrinter {
public:
    static QStringList log(const LogEvent &event);

    // How the lines word the message and the error: by default as `LogText::toString` gives
    // them; an application with translations words the errors' keys. Set once at start-up:
    // the log writer's thread calls it too.
    using Wording = std::function<QString(const LogText &)>;
    static void setWording(Wording wording);

    // Local ISO-8601 time without zone: milliseconds, and three more digits when the
    // microseconds within the millisecond are not zero. `separator` goes between the
    // date and the time ('T' in lines, a blank in session file names).
    static QString formatLocalTime(std::chrono::system_clock::time_point time,
                                   QChar separator = QLatin1Char('T'));
};
