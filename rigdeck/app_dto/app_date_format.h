#pragma once

#include "util/enum_names.h"

#include <QString>

// The date and time formats of the GUI. Each names the translated pattern ("date.formats."
// and the member in snake case), which uses the placeholders {year}, {month}, {day}, {hour},
// {min}, {sec} and {mils}, and whether day and month are written as two-digit numbers (else
// the day plainly and the month by its translated name).
enum class AppDateFormat {
    dateTimeFull,
    dateTimeShort,
    dateTimeFullShort,
    date,
    dateSeparated,
    dateTime,
    time,
    timeShort
};

template <>
struct EnumNames<AppDateFormat> {
    using E = AppDateFormat;
    static constexpr std::array<std::pair<E, const char *>, 8> table{
        {{E::dateTimeFull, "dateTimeFull"},
         {E::dateTimeShort, "dateTimeShort"},
         {E::dateTimeFullShort, "dateTimeFullShort"},
         {E::date, "date"},
         {E::dateSeparated, "dateSeparated"},
         {E::dateTime, "dateTime"},
         {E::time, "time"},
         {E::timeShort, "timeShort"}}};
};

struct AppDateFormatInfo {
    const char *key;
    bool numericMonth;
};

constexpr AppDateFormatInfo appDateFormatInfo(AppDateFormat format)
{
    constexpr AppDateFormatInfo infos[] = {
        {"date.formats.date_time_full", false},
        {"date.formats.date_time_short", true},
        {"date.formats.date_time_full_short", true},
        {"date.formats.date", false},
        {"date.formats.date_separated", true},
        {"date.formats.date_time", false},
        {"date.formats.time", false},
        {"date.formats.time_short", true},
    };
    return infos[static_cast<int>(format)];
}
