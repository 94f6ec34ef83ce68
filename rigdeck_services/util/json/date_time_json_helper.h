#pragma once

#include "util/json/json.h"

#include <QDateTime>
#include <optional>

// Dates in device replies: seconds since the epoch or an ISO-8601 text.
class DateTimeJsonHelper {
public:
    // An integer is seconds since the epoch, as a local date-time (std::out_of_range beyond
    // ±8.64e15 ms, the range of stored dates); any other value is read as ISO-8601 text and
    // is absent when it is none.
    static std::optional<QDateTime> fromStringOrInt(const Json &value);

    // The ISO-8601 text with milliseconds ("Z" for UTC, no offset for local time).
    static std::optional<QString> toJsonString(const std::optional<QDateTime> &date);
};
