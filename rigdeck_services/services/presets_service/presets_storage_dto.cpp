/*
 * Converts the two preset maps to and from the stored JSON, using one pair of templates for both
 * kinds. Each preset type reads and writes its own entries, and the map key is its name.
 */
#include "services/presets_service/presets_storage_dto.h"

#include "util/json/json_helpers.h"

namespace {

template <typename T>
NamedMap<T> presetsFromJson(const Json &json, const char *key)
{
    NamedMap<T> presets;
    const Json *map = json_helpers::find(json, key);
    if (!map || map->is_null())
        return presets;
    if (!map->is_object())
        throw std::invalid_argument(std::string("\"") + key + "\" must be an object");
    // An unreadable preset throws out of the loop, so no partly read map is returned.
    for (const auto &[name, preset] : map->items())
        presets.emplace(QString::fromStdString(name), T::fromJson(preset));
    return presets;
}

template <typename T>
Json presetsToJson(const NamedMap<T> &presets)
{
    // Starting from an object makes an empty map write as {} rather than null.
    Json json = Json::object();
    for (const auto &[name, preset] : presets)
        json[name.toStdString()] = preset.toJson();
    return json;
}

} // namespace

// An absent map keeps the present one, while an empty map replaces it.
PresetsStorageDto PresetsStorageDto::copyWith(std::optional<NamedMap<FilterPreset>> newFilters,
                                              std::optional<NamedMap<PoolPreset>> newPools) const
{
    return {newFilters ? std::move(*newFilters) : filters, newPools ? std::move(*newPools) : pools};
}

PresetsStorageDto PresetsStorageDto::fromJson(const Json &json)
{
    return {presetsFromJson<FilterPreset>(json, "filters"), presetsFromJson<PoolPreset>(json, "pools")};
}

Json PresetsStorageDto::toJson() const
{
    return Json{{"filters", presetsToJson(filters)}, {"pools", presetsToJson(pools)}};
}
