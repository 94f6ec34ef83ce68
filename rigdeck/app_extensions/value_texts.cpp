/*
 * Turns dates, durations and task run times into display text through the translator. The date and
 * duration functions split a value into calendar or clock parts, pad them with the digit helpers,
 * and either fill a translated pattern or join the parts by hand. The age and task functions
 * instead pick a unit or layout by size and look up the key that belongs to it. The functions keep
 * no state of their own between calls.
 */
#include "app_extensions/value_texts.h"

#include "app_infrastructure/localization/translator.h"
#include "models/tasks/base/task.h"
#include "util/dart_text.h"

#include <array>

namespace value_texts {

namespace {

// Endings of the "date.month." translation keys, in calendar order because monthName indexes them
// by month - 1.
const std::array<const char *, 12> kMonths = {"january",   "february", "march",    "april",
                                              "may",       "june",     "july",     "august",
                                              "september", "october",  "november", "december"};

QString monthName(int month)
{
    // An invalid QDate reports month 0, which would index before the array, so out-of-range months
    // get a text of their own.
    if (month < 1 || month > 12)
        return i18n::tr(QStringLiteral("date.month.unknown"));
    return i18n::tr(QStringLiteral("date.month.") + QLatin1String(kMonths[month - 1]));
}

} // namespace

QString twoDigitValue(int n)
{
    return n > 9 ? QString::number(n) : QStringLiteral("0") + QString::number(n);
}

QString threeDigitValue(int n)
{
    if (n >= 100)
        return QString::number(n);
    return (n >= 10 ? QStringLiteral("0") : QStringLiteral("00")) + QString::number(n);
}

QString toLocalizedString(const QDateTime &time, AppDateFormat format)
{
    const AppDateFormatInfo info = appDateFormatInfo(format);
    const QDate date = time.date();
    const QTime clock = time.time();
    // A numeric month also pads the day: 7 April gives "07" and "04", while a named month leaves
    // the day as "7".
    QString text = i18n::tr(QLatin1String(info.key),
                            {
                                {QStringLiteral("year"), QString::number(date.year())},
                                {QStringLiteral("month"),
                                 info.numericMonth ? twoDigitValue(date.month()) : monthName(date.month())},
                                {QStringLiteral("day"),
                                 info.numericMonth ? twoDigitValue(date.day()) : QString::number(date.day())},
                                {QStringLiteral("hour"), twoDigitValue(clock.hour())},
                                {QStringLiteral("min"), twoDigitValue(clock.minute())},
                                {QStringLiteral("sec"), twoDigitValue(clock.second())},
                                {QStringLiteral("mils"), threeDigitValue(clock.msec())},
                            });
    // Just one zero goes, so a pattern that begins with the hour shows "00:05" as "0:05".
    if (text.startsWith(QLatin1Char('0')))
        text.remove(0, 1);
    return text;
}

QString toLocalizedString(std::chrono::microseconds duration)
{
    using namespace std::chrono;
    const auto days = duration_cast<std::chrono::days>(duration).count();
    const auto wholeHours = duration_cast<hours>(duration).count();
    auto hoursOfDay = wholeHours - 24 * days;
    // duration_cast truncates toward zero, so a negative duration can leave a negative remainder;
    // adding 24 wraps it, and -1 h gives 23.
    if (hoursOfDay < 0)
        hoursOfDay += 24;
    auto minutes = duration_cast<std::chrono::minutes>(duration).count() - 60 * wholeHours;
    if (minutes < 0)
        minutes += 60;
    QString text;
    if (days >= 1)
        text = QString::number(days) + i18n::tr(QStringLiteral("date.days_short")) + QStringLiteral(" / ");
    return text + QString::number(hoursOfDay) + QLatin1Char(':') + twoDigitValue(static_cast<int>(minutes));
}

QString toAgoShort(std::chrono::microseconds duration, bool useShortening)
{
    using namespace std::chrono;
    const QString stem =
        useShortening ? QStringLiteral("date.duration_short") : QStringLiteral("date.duration");
    const auto days = duration_cast<std::chrono::days>(duration).count();
    struct Unit {
        const char *name;
        long long count;
    };
    const Unit unit = [&]() -> Unit {
        // Years start at 366 days, so 365 days still reads as 12 months (365 / 30) and 366 as 1
        // year.
        if (days >= 366)
            return {"year", days / 365};
        if (days >= 30)
            return {"month", days / 30};
        if (days >= 7)
            return {"week", days / 7};
        if (days >= 1)
            return {"days", days};
        if (const auto h = duration_cast<hours>(duration).count(); h >= 1)
            return {"hour", h};
        if (const auto m = duration_cast<minutes>(duration).count(); m >= 1)
            return {"min", m};
        return {"sec", duration_cast<seconds>(duration).count()};
    }();
    return i18n::plural(stem + QLatin1Char('.') + QLatin1String(unit.name), static_cast<double>(unit.count),
                        {{QStringLiteral("count"), QString::number(unit.count)}});
}

std::optional<QString> taskDuration(const Task &task)
{
    if (!task.started() || !task.finished())
        return std::nullopt;
    const qint64 milliseconds = task.started()->msecsTo(*task.finished());
    const qint64 seconds = milliseconds / 1000;
    // The limits are tested on whole seconds but the text is made from the milliseconds: 8999 ms
    // counts as 8 and gets two decimals, while 45678 ms gets none and reads 46.
    if (seconds <= 90) {
        const int digits = seconds <= 8 ? 2 : 0;
        return i18n::tr(QStringLiteral("operations_dialog.duration_sec"),
                        {{QStringLiteral("sec"), dart_text::toStringAsFixed(milliseconds / 1000.0, digits)}});
    }
    // Past the limit, 135 s gives 2 minutes and 15 seconds.
    const qint64 minutes = seconds / 60;
    qint64 rest = seconds - 60 * minutes;
    if (rest < 0)
        rest += 60;
    return i18n::tr(
        QStringLiteral("operations_dialog.duration_min"),
        {{QStringLiteral("min"), QString::number(minutes)}, {QStringLiteral("sec"), QString::number(rest)}});
}

} // namespace value_texts
