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
    const qint64 millis = micros / 1000;
    const int microsInMilli = static_cast<int>(micros - millis * 1000);
    QString text = QDateTime::fromMSecsSinceEpoch(millis, Qt::LocalTime)
                       .toString(QStringLiteral("yyyy-MM-dd'%1'HH:mm:ss.zzz").arg(separator));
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
