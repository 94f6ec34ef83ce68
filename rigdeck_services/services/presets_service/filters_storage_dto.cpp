/*
 * Reads the older filter file into modifiers by name, where one unreadable entry fails the whole
 * read.
 */
#include "services/presets_service/filters_storage_dto.h"

#include "util/json/json_helpers.h"

FiltersStorageDto FiltersStorageDto::fromJson(const Json &json)
{
    const Json *map = json_helpers::find(json, "filters");
    // A missing or null map gives no `filters` at all, unlike {}, which gives an empty map.
    if (!map || map->is_null())
        return {};
    if (!map->is_object())
        throw std::invalid_argument("\"filters\" must be an object");
    FiltersStorageDto stored{.filters = NamedMap<MinerListModifiers>()};
    for (const auto &[name, modifiers] : map->items())
        stored.filters->emplace(QString::fromStdString(name), MinerListModifiers::fromJson(modifiers));
    return stored;
}
