#pragma once

#include "models/power/power_measure_enum.h"
#include "util/json/json.h"

#include <QString>
#include <optional>

class MinerFields;

// An electrical power: a number in its own unit. Sums, differences, ordering and equality
// work on the value in watts.
struct Power {
    double power = 0.0;
    PowerMeasureEnum unit = PowerMeasureEnum::w;

    // The device's power in watts, or nothing when the record has none.
    static std::optional<Power> fromMiner(const MinerFields &fields);

    // The value in watts.
    double absoluteValue() const;

    // The same power in the smallest unit, at or above the current one, in which the number
    // is at most 1000.
    Power toNormalized() const;

    // In watts; not normalised.
    Power operator+(const Power &other) const;
    Power operator-(const Power &other) const;

    int compareTo(const Power &other) const;
    bool operator==(const Power &other) const;
    qint64 hashCode() const;

    // "3250.5 W", "3.25 kW": `fractionDigits` digits with the trailing zeros of the fraction
    // (and a bare decimal point) dropped; the integer digits stay.
    QString toStringAsFixed(int fractionDigits = 2) const;
    QString toString() const { return toStringAsFixed(); }

    // {"power": number, "unit": "W"}; reading requires a number and an exact unit text and
    // throws std::invalid_argument otherwise.
    Json toJson() const;
    static Power fromJson(const Json &json);
};
