#pragma once

#include "dto/kelvo/kelvo_chain_raw_dto.h"
#include "dto/kelvo/kelvo_globals_raw_dto.h"
#include "dto/kelvo/kelvo_preset_switcher_raw_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The overclocking settings: per-chain settings, globals, the preset and its switcher.
struct KelvoOverclockSettingsRawDto {
    std::vector<KelvoChainRawDto> chains;
    std::optional<KelvoGlobalsRawDto> globals;
    std::optional<bool> moddedPsu;
    std::optional<QString> preset;
    std::optional<KelvoPresetSwitcherRawDto> presetSwitcher;

    static constexpr auto fields()
    {
        return std::tuple{
            kelvo_wire::field("chains", "chains", &KelvoOverclockSettingsRawDto::chains),
            kelvo_wire::field("globals", "globals", &KelvoOverclockSettingsRawDto::globals),
            kelvo_wire::field("modded_psu", "moddedPsu", &KelvoOverclockSettingsRawDto::moddedPsu),
            kelvo_wire::field("preset", "preset", &KelvoOverclockSettingsRawDto::preset),
            kelvo_wire::field("preset_switcher", "presetSwitcher",
                              &KelvoOverclockSettingsRawDto::presetSwitcher)};
    }
    KELVO_WIRE_RECORD(KelvoOverclockSettingsRawDto)
};
