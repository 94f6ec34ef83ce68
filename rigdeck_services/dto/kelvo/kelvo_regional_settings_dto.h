/*
 * Wraps the time zone settings in an object of their own, under the single key `timezone`.
 */
#pragma once

#include "dto/kelvo/kelvo_timezone_settings_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The regional settings.
struct KelvoRegionalSettingsDto {
    KelvoTimezoneSettingsDto timezone;

    static constexpr auto fields()
    {
        return std::tuple{wire_record::field("timezone", &KelvoRegionalSettingsDto::timezone)};
    }
    KELVO_WIRE_RECORD(KelvoRegionalSettingsDto)
};
