/*
 * Holds the default and the limits for the minimum fan count, three integers that start at 0.
 */
#pragma once

#include "dto/kelvo/kelvo_wire_record.h"

// The bounds of the minimum fan count.
struct KelvoMinerFanMinCountDto {
    qint64 default_ = 0;
    qint64 max = 0;
    qint64 min = 0;

    static constexpr auto fields()
    {
        // `default` is a C++ keyword, so the member is `default_` and the key is given separately.
        return std::tuple{wire_record::field("default", "default_", &KelvoMinerFanMinCountDto::default_),
                          wire_record::field("max", &KelvoMinerFanMinCountDto::max),
                          wire_record::field("min", &KelvoMinerFanMinCountDto::min)};
    }
    KELVO_WIRE_RECORD(KelvoMinerFanMinCountDto)
};
