/*
 * Matches a lower-cased mode name, handling "immersion" first because the name table lists only
 * "immers".
 */
#include "dto/miner/common/cooling_mode_enum.h"

std::optional<CoolingModeEnum> tryParseCoolingMode(const QString &text)
{
    const QString name = text.toLower();
    if (name == QLatin1String("immersion"))
        return CoolingModeEnum::immers;
    return tryEnumByName<CoolingModeEnum>(name);
}
