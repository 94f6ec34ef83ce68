/*
 * Combines the overall tuning figures of a preset with a list of results for its chains. A preset
 * holds this record as an optional, so a preset without a result differs from one whose figures
 * are 0.
 */
#pragma once

#include "dto/kelvo/kelvo_autotune_chain_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The tuning result stored with a preset.
struct KelvoAutotuneResultsItemDto {
    std::vector<KelvoAutotuneChainDto> chains;
    qint64 freq = 0;
    // A whole number, unlike the fractional hash rates in the running statistics.
    qint64 hashrate = 0;
    bool modified = false;
    qint64 volt = 0;

    static constexpr auto fields()
    {
        return std::tuple{wire_record::field("chains", &KelvoAutotuneResultsItemDto::chains),
                          wire_record::field("freq", &KelvoAutotuneResultsItemDto::freq),
                          wire_record::field("hashrate", &KelvoAutotuneResultsItemDto::hashrate),
                          wire_record::field("modified", &KelvoAutotuneResultsItemDto::modified),
                          wire_record::field("volt", &KelvoAutotuneResultsItemDto::volt)};
    }
    KELVO_WIRE_RECORD(KelvoAutotuneResultsItemDto)
};
