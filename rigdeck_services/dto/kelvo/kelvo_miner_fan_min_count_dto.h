#pragma once

#include "dto/kelvo/kelvo_wire_record.h"

// The bounds of the minimum fan count.
struct KelvoMinerFanMinCountDto {
    qint64 default_ = 0;
    qint64 max = 0;
    qint64 min = 0;

    static constexpr auto fields()
    {
        return std::tuple{kelvo_wire::field("default", "default_", &KelvoMinerFanMinCountDto::default_),
                          kelvo_wire::field("max", "max", &KelvoMinerFanMinCountDto::max),
                          kelvo_wire::field("min", "min", &KelvoMinerFanMinCountDto::min)};
    }
    KELVO_WIRE_RECORD(KelvoMinerFanMinCountDto)
};
