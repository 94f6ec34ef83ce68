#pragma once

#include "services/miners_service/list_modifiers/miner_list_modifiers.h"
#include "services/presets_service/named_map.h"
#include "util/json/json.h"

#include <optional>

// The content of the older "filters.json": list modifiers by name, in stored order. Read
// once, when "presets.json" holds no filter presets; never written.
struct FiltersStorageDto {
    std::optional<NamedMap<MinerListModifiers>> filters;

    static FiltersStorageDto fromJson(const Json &json);
};
