/*
 * Maps one JSON member, "current", to a typed time zone value, under the reading policy the Kelvo
 * records share.
 */
#pragma once

#include "dto/kelvo/kelvo_timezone_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The device's time zone setting.
struct KelvoTimezoneSettingsDto {
    KelvoTimezoneDto current;

    static constexpr auto fields()
    {
        return std::tuple{wire_record::field("current", &KelvoTimezoneSettingsDto::current)};
    }
    KELVO_WIRE_RECORD(KelvoTimezoneSettingsDto)
};
