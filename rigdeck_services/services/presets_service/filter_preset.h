#pragma once

#include "services/miners_service/list_modifiers/miner_list_modifiers.h"
#include "services/presets_service/preset.h"

// A named state of the device list: its filters, ordering, grouping and the rest of its
// modifiers.
struct FilterPreset : Preset<MinerListModifiers> {
    // Renames or redescribes; the modifiers stay.
    FilterPreset copyWith(std::optional<QString> newName, std::optional<QString> newDescription = {}) const;

    // "data" must be a list modifiers object.
    static FilterPreset fromJson(const Json &json);
    Json toJson() const;
};
