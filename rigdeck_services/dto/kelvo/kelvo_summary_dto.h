#pragma once

#include "dto/kelvo/kelvo_antm_miner_stats_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The reply of GET /summary: the device's running statistics, when it reports them.
struct KelvoSummaryDto {
    std::optional<KelvoAntmMinerStatsDto> miner;

    static constexpr auto fields()
    {
        return std::tuple{wire_record::field("miner", &KelvoSummaryDto::miner)};
    }
    KELVO_WIRE_RECORD(KelvoSummaryDto)
};
