/*
 * Converts rates by powers of 1000 and rests arithmetic, ordering, equality and hashing on one
 * giga value per rate. The operators take their number from absoluteValue() and their unit from
 * resultUnit(), so both must keep to giga units.
 */
#include "models/hashrate/hashrate.h"

#include "models/common/decimal_scale.h"

namespace {

constexpr int gigaStep = 3;

HrMeasureEnum unitAt(int index)
{
    return static_cast<HrMeasureEnum>(index);
}

HrMeasureEnum gigaUnitOf(HrMeasureEnum unit)
{
    return isSolutionUnit(unit) ? HrMeasureEnum::gSols : HrMeasureEnum::gHs;
}

bool sameFamily(const Hashrate &a, const Hashrate &b)
{
    return isSolutionUnit(a.unit) == isSolutionUnit(b.unit);
}

// The giga unit a sum or difference of `a` and `b` is given in.
HrMeasureEnum resultUnit(const Hashrate &a, const Hashrate &b)
{
    // A zero on the left leaves the family to `b`: 0 GH/s plus 5 GSol/s is 5 GSol/s.
    if (a.absoluteValue() == 0)
        return gigaUnitOf(b.unit);
    if (b.absoluteValue() == 0 || sameFamily(a, b))
        return gigaUnitOf(a.unit);
    return HrMeasureEnum::gHs;
}

} // namespace

double Hashrate::absoluteValue() const
{
    // 5 TH/s is step 4, giving 5 * 1000 = 5000; 500 MH/s is step 2, giving 500 / 1000 = 0.5.
    const int step = hrStep(unit);
    if (step >= gigaStep)
        return hashrate * decimal_scale::powerOf1000(step - gigaStep);
    return hashrate / decimal_scale::powerOf1000(gigaStep - step);
}

Hashrate Hashrate::toNormalized() const
{
    // The second argument is the number of steps left above the unit, 4 for TH/s (9 - 1 - 4).
    // Going past it would run from YH/s into Sol/s, the next enum value.
    const int steps = decimal_scale::normalizationSteps(hashrate, hrUnitsPerFamily - 1 - hrStep(unit));
    return {hashrate / decimal_scale::powerOf1000(steps), unitAt(static_cast<int>(unit) + steps)};
}

Hashrate Hashrate::operator+(const Hashrate &other) const
{
    return {absoluteValue() + other.absoluteValue(), resultUnit(*this, other)};
}

Hashrate Hashrate::operator-(const Hashrate &other) const
{
    return {absoluteValue() - other.absoluteValue(), resultUnit(*this, other)};
}

int Hashrate::compareTo(const Hashrate &other) const
{
    return decimal_scale::compare(absoluteValue(), other.absoluteValue());
}

bool Hashrate::operator==(const Hashrate &other) const
{
    const double value = absoluteValue();
    // Zeros are equal across families, while 5 GH/s and 5 GSol/s are not, although compareTo()
    // looks at the giga numbers alone.
    return value == other.absoluteValue() && (value == 0 || sameFamily(*this, other));
}

qint64 Hashrate::hashCode() const
{
    // The family is left out, so 5 GH/s and 5 GSol/s share a hash though they are unequal.
    return decimal_scale::truncatedHash(absoluteValue());
}

QString Hashrate::toStringAsFixed(int fractionDigits) const
{
    return QString::number(hashrate, 'f', fractionDigits) + QLatin1Char(' ') + displayText(unit);
}

Json Hashrate::toJson() const
{
    return Json{{"hashrate", hashrate}, {"unit", displayText(unit)}};
}

Hashrate Hashrate::fromJson(const Json &json)
{
    return {decimal_scale::readNumber(json, "hashrate"),
            decimal_scale::readUnit<HrMeasureEnum>(json, "unit")};
}
