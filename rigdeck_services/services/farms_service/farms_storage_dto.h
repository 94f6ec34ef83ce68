#pragma once

#include "models/farm/farm.h"
#include "util/json/json.h"

#include <QList>
#include <optional>

// The content of "farms.json": the network groups, or none.
struct FarmsStorageDto {
    std::optional<QList<Farm>> farms;

    // Fails as a whole when any stored group cannot be read.
    static FarmsStorageDto fromJson(const Json &json);
    Json toJson() const;
};
