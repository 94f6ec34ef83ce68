#pragma once

#include "models/tasks/types/pool_change.h"
#include "services/presets_service/preset.h"

#include <optional>
#include <vector>

// The pool slots to set on devices: a change per slot, or none to leave that slot as it is.
using PoolSlots = std::vector<std::optional<PoolChange>>;

// A named set of pool changes that the pool dialogs apply to devices.
struct PoolPreset : Preset<PoolSlots> {
    PoolPreset copyWith(std::optional<QString> newName, std::optional<QString> newDescription = {},
                        std::optional<PoolSlots> newData = {}) const;

    // "data" must be a list of pool change objects or nulls.
    static PoolPreset fromJson(const Json &json);
    Json toJson() const;
};
