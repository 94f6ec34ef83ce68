/*
 * Converts powers between units by powers of 1000, the exponent being the unit's place in
 * PowerMeasureEnum. Arithmetic, comparison and hashing first bring both sides to watts through
 * absoluteValue, so operands may have different units.
 */
#include "models/power/power.h"

#include "models/common/decimal_scale.h"
#include "models/miner/miner_fields.h"

namespace {

constexpr int lastUnitIndex = static_cast<int>(PowerMeasureEnum::yW);

int indexOf(PowerMeasureEnum unit)
{
    return static_cast<int>(unit);
}

} // namespace

std::optional<Power> Power::fromMiner(const MinerFields &fields)
{
    if (!fields.power)
        return std::nullopt;
    return Power{static_cast<double>(*fields.power), PowerMeasureEnum::w};
}

double Power::absoluteValue() const
{
    // 3.25 kW has index 1, so it gives 3.25 * 1000 = 3250.
    return power * decimal_scale::powerOf1000(indexOf(unit));
}

Power Power::toNormalized() const
{
    // The steps are limited to the units left above this one, which keeps the cast below inside
    // the enum: from gW, index 3, at most 5. 3250 W takes one step and becomes 3.25 kW.
    const int steps = decimal_scale::normalizationSteps(power, lastUnitIndex - indexOf(unit));
    return {power / decimal_scale::powerOf1000(steps), static_cast<PowerMeasureEnum>(indexOf(unit) + steps)};
}

Power Power::operator+(const Power &other) const
{
    return {absoluteValue() + other.absoluteValue(), PowerMeasureEnum::w};
}

Power Power::operator-(const Power &other) const
{
    return {absoluteValue() - other.absoluteValue(), PowerMeasureEnum::w};
}

int Power::compareTo(const Power &other) const
{
    return decimal_scale::compare(absoluteValue(), other.absoluteValue());
}

bool Power::operator==(const Power &other) const
{
    return absoluteValue() == other.absoluteValue();
}

qint64 Power::hashCode() const
{
    // Hashing the watts gives 1 kW and 1000 W, which compare equal, the same hash.
    return decimal_scale::truncatedHash(absoluteValue());
}

QString Power::toStringAsFixed(int fractionDigits) const
{
    QString number = QString::number(power, 'f', fractionDigits);
    // Without this check, 100 printed with no fraction digits would shrink to "1". With two
    // digits, "3.00" becomes "3." and then "3".
    if (number.contains(QLatin1Char('.'))) {
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(QLatin1Char('.')))
            number.chop(1);
    }
    return number + QLatin1Char(' ') + displayText(unit);
}

Json Power::toJson() const
{
    return Json{{"power", power}, {"unit", QString::fromLatin1(enumJsonText(unit))}};
}

Power Power::fromJson(const Json &json)
{
    return {decimal_scale::readNumber(json, "power"),
            decimal_scale::readUnit<PowerMeasureEnum>(json, "unit")};
}
