/*
 * Ties each model to its texts in one table. modelCode() and displayTitle() search its rows by
 * enumerator, and the EnumNames table is built from the same rows at compile time. A new model
 * therefore needs an enumerator, a row and a larger array size, all changed together.
 */
#pragma once

#include "util/enum_names.h"

#include <QString>
#include <array>
#include <cstddef>
#include <utility>

// The device models a firmware install or update can be forced to (skipping the model check).
enum class InstallFwForceModelEnum {
    // The name keeps the underscore, while the code is written with a hyphen: "s19-88".
    s19_88,
    s19_126,
    s19,
    s19a,
    s19aPro,
    s19Hydro,
    t19Hydro,
    t19proHydro,
    s19proHydro,
    s19proHydro120,
    s19proPlusHydro,
    s19i,
    s19j,
    s19jPlus,
    // Shares the code "s19jpro" with s19jPro and s19proA.
    s19jProA,
    s19jPro,
    s19jProPlus,
    s19kPro,
    // Shares the code "s19" with the plain s19.
    s19l,
    s19plus,
    s19pro,
    // Takes the code of s19jPro, "s19jpro", and not the "s19pro" its own name suggests.
    s19proA,
    s19xp,
    s19jxp,
    // The S19e XP Hydro, code "s19e-xp-hydro"; one letter apart from s19xpHydro, whose code is
    // "s19xp-hydro".
    s19expHydro,
    s19xpHydro,
    t19,
    s21,
    s21plus,
    s21plusHydro,
    s21xp,
    s21xpHydro,
    s21Imm,
    s21Pro,
    t21,
    // Spelled with a small h, unlike s21plusHydro and s21xpHydro; the name in its row repeats that
    // spelling.
    s21hydro,
    s21xpImm,
    l7,
    l9
};

// Per model: its member name, the model code that names it in firmware file names and is
// handed to the native installer, and the title the firmware dialogs show. Some models share
// the firmware files, and so the code, of another.
struct InstallFwForceModelInfo {
    // The search key. Lookups return the first match, so a second row for the same model would
    // never be reached by them.
    InstallFwForceModelEnum model;
    // Spelled exactly like the enumerator; this is the text EnumNames gets.
    const char *name;
    // Not unique, so a code cannot be turned back into one model: "s19jpro" stands for three of
    // them.
    const char *code;
    // Read as UTF-8 by displayTitle(), so it may hold characters beyond ASCII.
    const char *title;
};

// The size is written out by hand. More than 39 rows do not compile, but fewer do: the rest are
// then zeroed, so their model reads as s19_88 and their texts are null pointers. Row order does
// not matter to the lookups by model.
inline constexpr std::array<InstallFwForceModelInfo, 39> installFwForceModels{{
    {InstallFwForceModelEnum::s19_88, "s19_88", "s19-88", "Antminer S19(88)"},
    {InstallFwForceModelEnum::s19_126, "s19_126", "s19-126", "Antminer S19(126)"},
    {InstallFwForceModelEnum::s19, "s19", "s19", "Antminer S19"},
    {InstallFwForceModelEnum::s19a, "s19a", "s19a", "Antminer S19a"},
    {InstallFwForceModelEnum::s19aPro, "s19aPro", "s19apro", "Antminer S19a Pro"},
    {InstallFwForceModelEnum::s19Hydro, "s19Hydro", "s19-hydro", "Antminer S19 Hydro"},
    {InstallFwForceModelEnum::t19Hydro, "t19Hydro", "t19-hydro", "Antminer T19 Hydro"},
    {InstallFwForceModelEnum::t19proHydro, "t19proHydro", "t19pro-hydro", "Antminer T19 Pro Hydro"},
    {InstallFwForceModelEnum::s19proHydro, "s19proHydro", "s19pro-hydro", "Antminer S19 Pro Hydro"},
    {InstallFwForceModelEnum::s19proHydro120, "s19proHydro120", "s19pro-hydro-120",
     "Antminer S19 Pro Hydro (120)"},
    {InstallFwForceModelEnum::s19proPlusHydro, "s19proPlusHydro", "s19pro-plus-hydro",
     "Antminer S19 Pro Plus Hydro"},
    {InstallFwForceModelEnum::s19i, "s19i", "s19i", "Antminer S19i"},
    {InstallFwForceModelEnum::s19j, "s19j", "s19j", "Antminer S19j"},
    {InstallFwForceModelEnum::s19jPlus, "s19jPlus", "s19j-plus", "Antminer S19j Plus"},
    {InstallFwForceModelEnum::s19jProA, "s19jProA", "s19jpro", "Antminer S19j Pro-A"},
    {InstallFwForceModelEnum::s19jPro, "s19jPro", "s19jpro", "Antminer S19j Pro"},
    {InstallFwForceModelEnum::s19jProPlus, "s19jProPlus", "s19jpro-plus", "Antminer S19j Pro Plus"},
    {InstallFwForceModelEnum::s19kPro, "s19kPro", "s19kpro", "Antminer S19k Pro"},
    {InstallFwForceModelEnum::s19l, "s19l", "s19", "Antminer S19L"},
    {InstallFwForceModelEnum::s19plus, "s19plus", "s19plus", "Antminer S19 Plus"},
    {InstallFwForceModelEnum::s19pro, "s19pro", "s19pro", "Antminer S19 Pro"},
    {InstallFwForceModelEnum::s19proA, "s19proA", "s19jpro", "Antminer S19 Pro-A"},
    {InstallFwForceModelEnum::s19xp, "s19xp", "s19xp", "Antminer S19 XP"},
    {InstallFwForceModelEnum::s19jxp, "s19jxp", "s19j-xp", "Antminer S19j XP"},
    {InstallFwForceModelEnum::s19expHydro, "s19expHydro", "s19e-xp-hydro", "Antminer S19e XP Hydro"},
    {InstallFwForceModelEnum::s19xpHydro, "s19xpHydro", "s19xp-hydro", "Antminer S19 XP Hydro"},
    {InstallFwForceModelEnum::t19, "t19", "t19", "Antminer T19"},
    {InstallFwForceModelEnum::s21, "s21", "s21", "Antminer S21"},
    {InstallFwForceModelEnum::s21plus, "s21plus", "s21plus", "Antminer S21+"},
    {InstallFwForceModelEnum::s21plusHydro, "s21plusHydro", "s21plus-hydro", "Antminer S21+ Hydro"},
    {InstallFwForceModelEnum::s21xp, "s21xp", "s21xp", "Antminer S21 XP"},
    {InstallFwForceModelEnum::s21xpHydro, "s21xpHydro", "s21xp-hydro", "Antminer S21 XP Hydro"},
    {InstallFwForceModelEnum::s21Imm, "s21Imm", "s21-imm", "Antminer S21 Imm"},
    {InstallFwForceModelEnum::s21Pro, "s21Pro", "s21pro", "Antminer S21 Pro"},
    {InstallFwForceModelEnum::t21, "t21", "t21", "Antminer T21"},
    {InstallFwForceModelEnum::s21hydro, "s21hydro", "s21-hydro", "Antminer S21 Hydro"},
    {InstallFwForceModelEnum::s21xpImm, "s21xpImm", "s21xp-imm", "Antminer S21 XP Imm"},
    {InstallFwForceModelEnum::l7, "l7", "l7", "Antminer L7"},
    {InstallFwForceModelEnum::l9, "l9", "l9", "Antminer L9"},
}};

// Supplies the names of this enum from the rows above, so that they are not listed a second time.
template <>
struct EnumNames<InstallFwForceModelEnum> {
    // The lambda is called on the spot, because filling the array takes a loop and the result must
    // be a compile-time constant.
    static constexpr auto table = [] {
        // Sized from the model table, so it follows when rows are added.
        std::array<std::pair<InstallFwForceModelEnum, const char *>, installFwForceModels.size()> names{};
        for (std::size_t i = 0; i < names.size(); ++i)
            names[i] = {installFwForceModels[i].model, installFwForceModels[i].name};
        // The pairs hold pointers to string literals, which live as long as the program.
        return names;
    }();
};

// Both functions need a declared enumerator; a number cast to the enum without a row has no valid
// result.
QString modelCode(InstallFwForceModelEnum model);
QString displayTitle(InstallFwForceModelEnum model);
