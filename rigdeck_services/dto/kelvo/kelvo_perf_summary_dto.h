#pragma once

#include "dto/kelvo/kelvo_current_preset_dto.h"
#include "dto/kelvo/kelvo_preset_switcher_raw_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The reply of GET /perf-summary: the current autotune preset and the preset switcher.
struct KelvoPerfSummaryDto {
    std::optional<KelvoCurrentPresetDto> currentPreset;
    KelvoPresetSwitcherRawDto presetSwitcher;

    static constexpr auto fields()
    {
        return std::tuple{
            wire_record::field("current_preset", "currentPreset", &KelvoPerfSummaryDto::currentPreset),
            wire_record::field("preset_switcher", "presetSwitcher", &KelvoPerfSummaryDto::presetSwitcher)};
    }
    KELVO_WIRE_RECORD(KelvoPerfSummaryDto)
};
