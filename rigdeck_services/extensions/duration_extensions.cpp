#include "extensions/duration_extensions.h"

#include <charconv>
#include <iterator>
#include <string_view>

namespace {
// The remainder brought into [0, divisor), also for negative counts.
qint64 wrapped(qint64 count, qint64 divisor)
{
    const qint64 rest = count % divisor;
    return rest < 0 ? rest + divisor : rest;
}
} // namespace

// Written into one buffer: the device list's search formats the uptime of every device it
// looks at, and a chain of QString::arg calls costs some twenty times as much.
QString toUserString(std::chrono::microseconds duration)
{
    using namespace std::chrono;
    const qint64 days = duration_cast<hours>(duration).count() / 24;
    const qint64 hoursPart = wrapped(duration_cast<hours>(duration).count(), 24);
    const qint64 minutesPart = wrapped(duration_cast<minutes>(duration).count(), 60);
    const qint64 secondsPart = wrapped(duration_cast<seconds>(duration).count(), 60);
    char text[48];
    char *end = text;
    if (days >= 1) {
        end = std::to_chars(end, std::end(text), days).ptr;
        for (const char c : std::string_view(" days, "))
            *end++ = c;
    }
    end = std::to_chars(end, std::end(text), hoursPart).ptr;
    for (const qint64 part : {minutesPart, secondsPart}) {
        *end++ = ':';
        *end++ = char('0' + part / 10);
        *end++ = char('0' + part % 10);
    }
    return QString::fromLatin1(text, end - text);
}
