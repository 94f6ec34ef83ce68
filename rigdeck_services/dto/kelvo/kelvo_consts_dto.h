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
        return std::tuple{wire_record::field("cooling", &KelvoConstsDto::cooling),
                          wire_record::field("overclock", &KelvoConstsDto::overclock),
                          wire_record::field("timezones", &KelvoConstsDto::timezones)};
    }
    KELVO_WIRE_RECORD(KelvoConstsDto)
};
