#pragma once

#include "dto/kelvo/kelvo_wire_record.h"

// The counts of a chain's chips under the colours grey, orange and red.
struct KelvoChainChipStatusesDto {
    qint64 grey = 0;
    qint64 orange = 0;
    qint64 red = 0;

    static constexpr auto fields()
    {
        return std::tuple{wire_record::field("grey", &KelvoChainChipStatusesDto::grey),
                          wire_record::field("orange", &KelvoChainChipStatusesDto::orange),
                          wire_record::field("red", &KelvoChainChipStatusesDto::red)};
    }
    KELVO_WIRE_RECORD(KelvoChainChipStatusesDto)
};
