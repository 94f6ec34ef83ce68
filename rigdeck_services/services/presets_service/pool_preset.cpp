/*
 * Copies pool presets with changes and converts them to and from JSON, where the data is a list
 * with one entry per slot.
 */
#include "services/presets_service/pool_preset.h"

PoolPreset PoolPreset::copyWith(std::optional<QString> newName, std::optional<QString> newDescription,
                                std::optional<PoolSlots> newData) const
{
    PoolPreset copy = *this;
    if (newName)
        copy.name = std::move(*newName);
    if (newDescription)
        copy.description = std::move(newDescription);
    if (newData)
        copy.data = std::move(*newData);
    return copy;
}

PoolPreset PoolPreset::fromJson(const Json &json)
{
    return Preset::fromJson<PoolPreset>(json, [](const Json &data) {
        if (!data.is_array())
            throw std::invalid_argument("the data of a pool preset must be a list");
        PoolSlots changes;
        // A null entry is kept as an empty change, since position decides the slot: [null, {...}]
        // gives two entries, the first leaving its slot alone.
        for (const Json &slot : data)
            changes.push_back(slot.is_null() ? std::nullopt : std::optional(PoolChange::fromJson(slot)));
        return changes;
    });
}

Json PoolPreset::toJson() const
{
    return Preset::toJson([](const PoolSlots &changes) { return Json(changes); });
}
