/*
 * Holds one fan's readings, which toFan turns into a device fan.
 */
#pragma once

#include "dto/kelvo/kelvo_fan_status_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// One fan.
struct KelvoFanDto {
    qint64 id = 0;
    std::optional<qint64> maxRpm;
    // 64 bits wide here, but toFan narrows it to int.
    qint64 rpm = 0;
    // An empty status counts as not healthy in toFan.
    std::optional<KelvoFanStatusDto> status;

    static constexpr auto fields()
    {
        return std::tuple{wire_record::field("id", &KelvoFanDto::id),
                          wire_record::field("max_rpm", "maxRpm", &KelvoFanDto::maxRpm),
                          wire_record::field("rpm", &KelvoFanDto::rpm),
                          wire_record::field("status", &KelvoFanDto::status)};
    }
    KELVO_WIRE_RECORD(KelvoFanDto)
};
