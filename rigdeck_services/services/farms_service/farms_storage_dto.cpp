/*
 * Converts network groups to and from a JSON object with the list under "farms", writing through
 * `StoredFarm` snapshots so that the document needs no live groups.
 */
#include "services/farms_service/farms_storage_dto.h"

#include "util/json/json_helpers.h"

FarmsStorageDto FarmsStorageDto::fromJson(const Json &json)
{
    const Json *farms = json_helpers::find(json, "farms");
    // A missing key and a null both mean no list, as `toJson` writes it; an empty list stays a
    // list.
    if (!farms || farms->is_null())
        return {};
    if (!farms->is_array())
        throw std::invalid_argument("\"farms\" must be a list");
    QList<Farm> groups;
    for (const Json &farm : *farms)
        groups.append(Farm::fromJson(farm));
    return {std::move(groups)};
}

Json FarmsStorageDto::toJson() const
{
    if (!farms)
        return Json{{"farms", nullptr}};
    return toJson(storedOf(*farms));
}

// Copies each group's stored form, so later changes to `farms` do not show in it.
std::vector<StoredFarm> FarmsStorageDto::storedOf(const QList<Farm> &farms)
{
    std::vector<StoredFarm> stored;
    stored.reserve(std::size_t(farms.size()));
    for (const Farm &farm : farms)
        stored.push_back(StoredFarm::of(farm));
    return stored;
}

Json FarmsStorageDto::toJson(const std::vector<StoredFarm> &farms)
{
    Json groups = Json::array();
    for (const StoredFarm &farm : farms)
        groups.push_back(farm.toJson());
    return Json{{"farms", std::move(groups)}};
}
