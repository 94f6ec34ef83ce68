#pragma once

#include "dto/kelvo/kelvo_fan_status_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// One fan.
struct KelvoFanDto {
    qint64 id = 0;
    std::optional<qint64> maxRpm;
    qint64 rpm = 0;
    std::optional<KelvoFanStatusDto> status;

    static constexpr auto fields()
    {
        return std::tuple{kelvo_wire::field("id", "id", &KelvoFanDto::id),
                          kelvo_wire::field("max_rpm", "maxRpm", &KelvoFanDto::maxRpm),
                          kelvo_wire::field("rpm", "rpm", &KelvoFanDto::rpm),
                          kelvo_wire::field("status", "status", &KelvoFanDto::status)};
    }
    KELVO_WIRE_RECORD(KelvoFanDto)
};
