#include "runtime/logging/app_log_printer.h"

#include <QDateTime>

namespace {
// T, D, I, W, E for the facade's levels; wtf prints W as well, fatal F.
QChar levelLetter(LogLevel level)
{
    return QChar(QLatin1Char(enumName(level)[0])).toUpper();
}

AppLogPrinter::Wording &wording()
{
    static AppLogPrinter::Wording value;
    return value;
}

QString worded(const LogText &text)
{
    return wording() ? wording()(text) : text.toString();
}
} // namespace

void AppLogPrinter::setWording(Wording wording)
{
    ::wording() = std::move(wording);
}

QString AppLogPrinter::formatLocalTime(std::chrono::system_clock::time_point time, QChar separator)
{
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(time.time_since_epoch()).count();
    const qint64 seconds = micros / 1'000'000 - (micros % 1'000'000 < 0);
    const int microsInSecond = static_cast<int>(micros - seconds * 1'000'000);
    // Lines come by the thousand a second, and a local date and time costs a look at the time
    // zone each: one per second serves them all.
    struct Second {
        qint64 seconds = 0;
        QChar separator;
        QString text;
    };
    thread_local Second last;
    if (last.text.isEmpty() || last.seconds != seconds || last.separator != separator) {
        last.text = QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime)
                        .toString(QStringLiteral("yyyy-MM-dd'%1'HH:mm:ss").arg(separator));
        last.seconds = seconds;
        last.separator = separator;
    }
    const int millis = microsInSecond / 1000;
    const int microsInMilli = microsInSecond % 1000;
    QString text = last.text;
    text.reserve(text.size() + 7);
    text += QLatin1Char('.') + QStringLiteral("%1").arg(millis, 3, 10, QLatin1Char('0'));
    if (microsInMilli != 0)
        text += QStringLiteral("%1").arg(microsInMilli, 3, 10, QLatin1Char('0'));
    return text;
}

QStringList AppLogPrinter::log(const LogEvent &event)
{
    QStringList lines{formatLocalTime(event.time) + QLatin1Char('[') + levelLetter(event.level) +
                      QLatin1Char(']') + event.message.getTagsString() + worded(event.message.message)};
    if (event.error)
        lines << worded(*event.error);
    if (event.stackTrace)
        lines << *event.stackTrace;
    return lines;
}
