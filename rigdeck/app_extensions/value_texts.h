#pragma once

#include "app_dto/app_date_format.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>

class Task;

// The localised texts of dates, durations and task run times.
namespace value_texts {

// n as two digits ("07") and as three digits ("007", "045").
QString twoDigitValue(int n);
QString threeDigitValue(int n);

// The date in `format`'s translated pattern, with one leading "0" dropped ("09:05" reads
// "9:05").
QString toLocalizedString(const QDateTime &time, AppDateFormat format);

// Whole days, "date.days_short" and " / " from one day on, then hours and two-digit minutes
// ("1 d / 1:07", "0:59").
QString toLocalizedString(std::chrono::microseconds duration);

// The age in its largest whole unit, as the plural text of "date.duration.<unit>" (or
// "date.duration_short.<unit>") with {count}.
QString toAgoShort(std::chrono::microseconds duration, bool useShortening = false);

// How long a finished task ran: seconds (two decimals below 9 s) up to 90 s, else minutes
// and seconds; none until it has both a start and a finish time.
std::optional<QString> taskDuration(const Task &task);

} // namespace value_texts
