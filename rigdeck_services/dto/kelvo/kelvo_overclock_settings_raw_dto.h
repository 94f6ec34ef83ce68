/*
 * Carries the overclocking section of KelvoMinerConfigRawDto: a list of chain settings plus four
 * optional parts that can be missing independently of one another.
 */
#pragma once

#include "dto/kelvo/kelvo_chain_raw_dto.h"
#include "dto/kelvo/kelvo_globals_raw_dto.h"
#include "dto/kelvo/kelvo_preset_switcher_raw_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The overclocking settings: per-chain settings, globals, the preset and its switcher.
struct KelvoOverclockSettingsRawDto {
    // Has no absent state: missing chain settings and an empty list look the same.
    std::vector<KelvoChainRawDto> chains;
    std::optional<KelvoGlobalsRawDto> globals;
    std::optional<bool> moddedPsu;
    std::optional<QString> preset;
    // KelvoPerfSummaryDto holds the same type without the optional, so of the two only this one
    // needs a check for presence.
    std::optional<KelvoPresetSwitcherRawDto> presetSwitcher;

    static constexpr auto fields()
    {
        return std::tuple{
            wire_record::field("chains", &KelvoOverclockSettingsRawDto::chains),
            wire_record::field("globals", &KelvoOverclockSettingsRawDto::globals),
            wire_record::field("modded_psu", "moddedPsu", &KelvoOverclockSettingsRawDto::moddedPsu),
            wire_record::field("preset", &KelvoOverclockSettingsRawDto::preset),
            wire_record::field("preset_switcher", "presetSwitcher",
                               &KelvoOverclockSettingsRawDto::presetSwitcher)};
    }
    KELVO_WIRE_RECORD(KelvoOverclockSettingsRawDto)
};
