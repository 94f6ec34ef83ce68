#pragma once

#include "dto/kelvo/kelvo_fan_mode_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The fan mode object; its other members are neither read nor written.
struct KelvoFanSettingsOneOfModeDto {
    KelvoFanModeDto name;

    static constexpr auto fields()
    {
        return std::tuple{wire_record::field("name", &KelvoFanSettingsOneOfModeDto::name)};
    }
    KELVO_WIRE_RECORD(KelvoFanSettingsOneOfModeDto)
};
