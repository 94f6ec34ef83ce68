/*
 * Wraps the fan mode object, so the mode's name is reached through two levels: mode, then name.
 */
#pragma once

#include "dto/kelvo/kelvo_fan_settings_one_of_mode_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The fan settings inside the cooling record.
struct KelvoFanSettingsDto {
    KelvoFanSettingsOneOfModeDto mode;

    static constexpr auto fields()
    {
        return std::tuple{wire_record::field("mode", &KelvoFanSettingsDto::mode)};
    }
    KELVO_WIRE_RECORD(KelvoFanSettingsDto)
};
