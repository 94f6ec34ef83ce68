#pragma once

#include "dto/kelvo/kelvo_fan_settings_one_of_mode_dto.h"

// The fan settings inside the Kelvo cooling record.
struct KelvoFanSettingsDto {
    KelvoFanSettingsOneOfModeDto mode;

    bool operator==(const KelvoFanSettingsDto &) const = default;
};
