#pragma once

#include "models/hashrate/hr_measure_enum.h"
#include "util/json/json.h"

#include <QString>

// A hash rate: a number in its own unit, not normalised unless toNormalized() made it so.
//
// Sums, differences, ordering and hashing work on the value in giga units of its family.
// The two families (H/s and Sol/s) are different quantities, so a sum or difference keeps the
// family of its operands and two equal numbers of different families are not equal rates.
// Zero belongs to no family: totals start from zero() in GH/s and must still come out in
// Sol/s when every device counts solutions. Only a total that truly mixes the families is
// given in GH/s, as a plain sum of the giga numbers.
struct Hashrate {
    double hashrate = 0.0;
    HrMeasureEnum unit = HrMeasureEnum::gHs;

    // 0 GH/s, what callers use where a sum or difference has no data.
    static constexpr Hashrate zero() { return {}; }

    // The value in giga units of its own family (GH/s or GSol/s).
    double absoluteValue() const;
    // The value in tera units of its own family (TH/s or TSol/s).
    double valueInTerra() const { return absoluteValue() / 1000; }

    // The same rate in the smallest unit of its family, at or above the current one, in
    // which the number is at most 1000.
    Hashrate toNormalized() const;

    // In the giga unit of the operands' family (see above); not normalised.
    Hashrate operator+(const Hashrate &other) const;
    Hashrate operator-(const Hashrate &other) const;

    // By giga values only; the order the device list sorts by.
    int compareTo(const Hashrate &other) const;
    bool operator==(const Hashrate &other) const;
    qint64 hashCode() const;

    // "12.35 TH/s": the number in the record's own unit with `fractionDigits` digits.
    QString toStringAsFixed(int fractionDigits = 2) const;
    QString toString() const { return toStringAsFixed(); }

    // {"hashrate": number, "unit": "TH/s"}; reading requires a number and an exact unit text
    // and throws std::invalid_argument otherwise.
    Json toJson() const;
    static Hashrate fromJson(const Json &json);
};
