#pragma once

#include "util/enum_names.h"

#include <QString>

// Power units, one decimal step (factor 1000) apart from watts up.
enum class PowerMeasureEnum { w, kW, mW, gW, tW, pW, eW, zW, yW };

template <>
struct EnumNames<PowerMeasureEnum> {
    using Entry = std::pair<PowerMeasureEnum, const char *>;
    static constexpr std::array<Entry, 9> table{{
        {PowerMeasureEnum::w, "w"},
        {PowerMeasureEnum::kW, "kW"},
        {PowerMeasureEnum::mW, "mW"},
        {PowerMeasureEnum::gW, "gW"},
        {PowerMeasureEnum::tW, "tW"},
        {PowerMeasureEnum::pW, "pW"},
        {PowerMeasureEnum::eW, "eW"},
        {PowerMeasureEnum::zW, "zW"},
        {PowerMeasureEnum::yW, "yW"},
    }};
    // The stored texts; kilo and mega are upper case.
    static constexpr std::array<Entry, 9> jsonTable{{
        {PowerMeasureEnum::w, "W"},
        {PowerMeasureEnum::kW, "KW"},
        {PowerMeasureEnum::mW, "MW"},
        {PowerMeasureEnum::gW, "GW"},
        {PowerMeasureEnum::tW, "TW"},
        {PowerMeasureEnum::pW, "PW"},
        {PowerMeasureEnum::eW, "EW"},
        {PowerMeasureEnum::zW, "ZW"},
        {PowerMeasureEnum::yW, "YW"},
    }};
};

// The unit as people read it: the stored text, but kilo with its small k.
inline QString displayText(PowerMeasureEnum unit)
{
    return unit == PowerMeasureEnum::kW ? QStringLiteral("kW") : QString::fromLatin1(enumJsonText(unit));
}
