/*
 * Copies filter presets with changes and reads or writes them as JSON, leaving the shared fields
 * to Preset and handling only the list modifiers here.
 */
#include "services/presets_service/filter_preset.h"

// An absent argument keeps the old value, so a description can be replaced but not removed.
FilterPreset FilterPreset::copyWith(std::optional<QString> newName,
                                    std::optional<QString> newDescription) const
{
    FilterPreset copy = *this;
    if (newName)
        copy.name = std::move(*newName);
    if (newDescription)
        copy.description = std::move(newDescription);
    return copy;
}

FilterPreset FilterPreset::fromJson(const Json &json)
{
    return Preset::fromJson<FilterPreset>(json, [](const Json &data) {
        if (!data.is_object())
            throw std::invalid_argument("the data of a filter preset must be an object");
        return MinerListModifiers::fromJson(data);
    });
}

Json FilterPreset::toJson() const
{
    return Preset::toJson([](const MinerListModifiers &modifiers) { return modifiers.toJson(); });
}
