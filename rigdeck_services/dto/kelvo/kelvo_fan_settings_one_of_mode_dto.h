#pragma once

#include "dto/kelvo/kelvo_fan_mode_dto.h"

// The fan mode object of the Kelvo fan settings; only its name is read.
struct KelvoFanSettingsOneOfModeDto {
    KelvoFanModeDto name;

    bool operator==(const KelvoFanSettingsOneOfModeDto &) const = default;
};
