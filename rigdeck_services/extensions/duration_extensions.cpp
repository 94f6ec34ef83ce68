#include "extensions/duration_extensions.h"

namespace {
// The remainder brought into [0, divisor), also for negative counts.
qint64 wrapped(qint64 count, qint64 divisor)
{
    const qint64 rest = count % divisor;
    return rest < 0 ? rest + divisor : rest;
}
} // namespace

QString toUserString(std::chrono::microseconds duration)
{
    using namespace std::chrono;
    const qint64 days = duration_cast<hours>(duration).count() / 24;
    const qint64 hoursPart = wrapped(duration_cast<hours>(duration).count(), 24);
    const qint64 minutesPart = wrapped(duration_cast<minutes>(duration).count(), 60);
    const qint64 secondsPart = wrapped(duration_cast<seconds>(duration).count(), 60);
    const QString dayText = days >= 1 ? QStringLiteral("%1 days, ").arg(days) : QString();
    return dayText + QStringLiteral("%1:%2:%3")
                         .arg(hoursPart)
                         .arg(minutesPart, 2, 10, QLatin1Char('0'))
                         .arg(secondsPart, 2, 10, QLatin1Char('0'));
}
