#pragma once

#include "models/farm/farm.h"
#include "models/farm/stored_farm.h"
#include "util/json/json.h"

#include <QList>
#include <optional>
#include <vector>

// The content of "farms.json": the network groups, or none.
struct FarmsStorageDto {
    std::optional<QList<Farm>> farms;

    // Fails as a whole when any stored group cannot be read.
    static FarmsStorageDto fromJson(const Json &json);
    Json toJson() const;
    // The stored form of `farms` as of now (main thread), and its document (any thread): a
    // worker makes the document while the main thread goes on changing the groups.
    static std::vector<StoredFarm> storedOf(const QList<Farm> &farms);
    static Json toJson(const std::vector<StoredFarm> &farms);
};
