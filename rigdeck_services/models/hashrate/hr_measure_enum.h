#pragma once

#include "util/enum_names.h"

#include <QString>
#include <optional>

// Hash-rate units in two families of nine decimal steps each: hashes per second (hs…yHs)
// and solutions per second (sols…ySols). A unit's position within its family is its power
// of 1000 over the family's base unit.
enum class HrMeasureEnum {
    hs,
    kHs,
    mHs,
    gHs,
    tHs,
    pHs,
    eHs,
    zHs,
    yHs,
    sols,
    kSols,
    mSols,
    gSols,
    tSols,
    pSols,
    eSols,
    zSols,
    ySols,
};

template <>
struct EnumNames<HrMeasureEnum> {
    using Entry = std::pair<HrMeasureEnum, const char *>;
    static constexpr std::array<Entry, 18> table{{
        {HrMeasureEnum::hs, "hs"},
        {HrMeasureEnum::kHs, "kHs"},
        {HrMeasureEnum::mHs, "mHs"},
        {HrMeasureEnum::gHs, "gHs"},
        {HrMeasureEnum::tHs, "tHs"},
        {HrMeasureEnum::pHs, "pHs"},
        {HrMeasureEnum::eHs, "eHs"},
        {HrMeasureEnum::zHs, "zHs"},
        {HrMeasureEnum::yHs, "yHs"},
        {HrMeasureEnum::sols, "sols"},
        {HrMeasureEnum::kSols, "kSols"},
        {HrMeasureEnum::mSols, "mSols"},
        {HrMeasureEnum::gSols, "gSols"},
        {HrMeasureEnum::tSols, "tSols"},
        {HrMeasureEnum::pSols, "pSols"},
        {HrMeasureEnum::eSols, "eSols"},
        {HrMeasureEnum::zSols, "zSols"},
        {HrMeasureEnum::ySols, "ySols"},
    }};
    // The display texts, which stored records use as well.
    static constexpr std::array<Entry, 18> jsonTable{{
        {HrMeasureEnum::hs, "H/s"},
        {HrMeasureEnum::kHs, "KH/s"},
        {HrMeasureEnum::mHs, "MH/s"},
        {HrMeasureEnum::gHs, "GH/s"},
        {HrMeasureEnum::tHs, "TH/s"},
        {HrMeasureEnum::pHs, "PH/s"},
        {HrMeasureEnum::eHs, "EH/s"},
        {HrMeasureEnum::zHs, "ZH/s"},
        {HrMeasureEnum::yHs, "YH/s"},
        {HrMeasureEnum::sols, "Sol/s"},
        {HrMeasureEnum::kSols, "KSol/s"},
        {HrMeasureEnum::mSols, "MSol/s"},
        {HrMeasureEnum::gSols, "GSol/s"},
        {HrMeasureEnum::tSols, "TSol/s"},
        {HrMeasureEnum::pSols, "PSol/s"},
        {HrMeasureEnum::eSols, "ESol/s"},
        {HrMeasureEnum::zSols, "ZSol/s"},
        {HrMeasureEnum::ySols, "YSol/s"},
    }};
};

inline constexpr int hrUnitsPerFamily = 9;

// "TH/s", "KSol/s": shown, stored and matched against the unit words devices report.
inline QString displayText(HrMeasureEnum unit)
{
    return QString::fromLatin1(enumJsonText(unit));
}

// The power of 1000 of `unit` over its family's base unit (0 for H/s and Sol/s).
inline constexpr int hrStep(HrMeasureEnum unit)
{
    return static_cast<int>(unit) % hrUnitsPerFamily;
}

inline constexpr bool isSolutionUnit(HrMeasureEnum unit)
{
    return static_cast<int>(unit) >= hrUnitsPerFamily;
}

// The first unit whose display text equals `text` ignoring case ("th/s" is TH/s); never fails.
std::optional<HrMeasureEnum> tryParseHrMeasure(const QString &text);
