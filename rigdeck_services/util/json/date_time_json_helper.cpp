/*
 * Converts between JSON values and optional dates. Whole numbers are read as seconds since the
 * epoch and strings as ISO dates; other kinds and unreadable strings give no date, while a number
 * out of range throws.
 */
#include "util/json/date_time_json_helper.h"

#include <stdexcept>

namespace {
constexpr qint64 maxSecondsSinceEpoch = 8'640'000'000'000; // ±100 million days
}

std::optional<QDateTime> DateTimeJsonHelper::fromStringOrInt(const Json &value)
{
    if (value.is_number_integer()) {
        // Unsigned values are compared as unsigned, since a huge one could turn negative as
        // qint64. The bound also keeps the later multiplication by 1000 from overflowing.
        const bool fits = value.is_number_unsigned() ? value.get<quint64>() <= quint64(maxSecondsSinceEpoch)
                                                     : value.get<qint64>() >= -maxSecondsSinceEpoch &&
                                                           value.get<qint64>() <= maxSecondsSinceEpoch;
        if (!fits)
            throw std::out_of_range("seconds since the epoch out of range: " + value.dump());
        return QDateTime::fromMSecsSinceEpoch(value.get<qint64>() * 1000, Qt::LocalTime);
    }
    if (!value.is_string())
        return std::nullopt;
    const auto date = QDateTime::fromString(value.get<QString>(), Qt::ISODateWithMs);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

std::optional<QString> DateTimeJsonHelper::toJsonString(const std::optional<QDateTime> &date)
{
    if (!date)
        return std::nullopt;
    return date->toString(Qt::ISODateWithMs);
}
