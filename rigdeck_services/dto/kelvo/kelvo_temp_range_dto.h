#pragma once

#include "dto/kelvo/kelvo_wire_record.h"

// A temperature range of the chips or boards, of the device or one chain.
struct KelvoTempRangeDto {
    qint64 max = 0;
    qint64 min = 0;

    static constexpr auto fields()
    {
        return std::tuple{wire_record::field("max", &KelvoTempRangeDto::max),
                          wire_record::field("min", &KelvoTempRangeDto::min)};
    }
    KELVO_WIRE_RECORD(KelvoTempRangeDto)
};
