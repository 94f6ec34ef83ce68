#pragma once

#include "dto/kelvo/kelvo_fan_status_dto.h"

#include <optional>

// One fan of the Kelvo summary.
struct KelvoFanDto {
    int id = 0;
    std::optional<int> maxRpm;
    int rpm = 0;
    std::optional<KelvoFanStatusDto> status;

    bool operator==(const KelvoFanDto &) const = default;
};
