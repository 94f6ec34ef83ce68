/*
 * Finds a unit by its display text, scanning the table in order and ignoring case.
 */
#include "models/hashrate/hr_measure_enum.h"

std::optional<HrMeasureEnum> tryParseHrMeasure(const QString &text)
{
    for (const auto &[unit, unitText] : EnumNames<HrMeasureEnum>::jsonTable)
        if (QString::compare(text, QLatin1String(unitText), Qt::CaseInsensitive) == 0)
            return unit;
    return std::nullopt;
}
