#pragma once

#include "dto/kelvo/kelvo_cooling_consts_dto.h"
#include "dto/kelvo/kelvo_overclock_dto.h"
#include "dto/kelvo/kelvo_timezone_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The constants the firmware reports for the device; `timezones` holds the offered zones in groups.
struct KelvoConstsDto {
    KelvoCoolingConstsDto cooling;
    KelvoOverclockDto overclock;
    std::vector<std::vector<KelvoTimezoneDto>> timezones;

    static constexpr auto fields()
    {
        return std::tuple{kelvo_wire::field("cooling", "cooling", &KelvoConstsDto::cooling),
                          kelvo_wire::field("overclock", "overclock", &KelvoConstsDto::overclock),
                          kelvo_wire::field("timezones", "timezones", &KelvoConstsDto::timezones)};
    }
    KELVO_WIRE_RECORD(KelvoConstsDto)
};
