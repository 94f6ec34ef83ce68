#pragma once

#include "dto/kelvo/kelvo_fan_dto.h"
#include "dto/kelvo/kelvo_fan_settings_dto.h"

#include <optional>
#include <vector>

// The cooling part of the Kelvo summary.
struct KelvoCoolingDto {
    std::optional<int> fanDuty;
    std::optional<int> fanNum;
    std::vector<KelvoFanDto> fans;
    std::optional<KelvoFanSettingsDto> settings;

    bool operator==(const KelvoCoolingDto &) const = default;
};
