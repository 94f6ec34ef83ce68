#pragma once

#include "services/presets_service/filter_preset.h"
#include "services/presets_service/named_map.h"
#include "services/presets_service/pool_preset.h"
#include "util/json/json.h"

// The content of "presets.json": the filter presets and the pool presets.
struct PresetsStorageDto {
    NamedMap<FilterPreset> filters;
    NamedMap<PoolPreset> pools;

    static PresetsStorageDto empty() { return {}; }

    PresetsStorageDto copyWith(std::optional<NamedMap<FilterPreset>> newFilters,
                               std::optional<NamedMap<PoolPreset>> newPools = {}) const;

    // A missing or null map reads as an empty one; every preset must be readable.
    static PresetsStorageDto fromJson(const Json &json);
    Json toJson() const;
};
