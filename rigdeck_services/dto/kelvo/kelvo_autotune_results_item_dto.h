#pragma once

#include "dto/kelvo/kelvo_autotune_chain_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The tuning result stored with a preset.
struct KelvoAutotuneResultsItemDto {
    std::vector<KelvoAutotuneChainDto> chains;
    qint64 freq = 0;
    qint64 hashrate = 0;
    bool modified = false;
    qint64 volt = 0;

    static constexpr auto fields()
    {
        return std::tuple{kelvo_wire::field("chains", "chains", &KelvoAutotuneResultsItemDto::chains),
                          kelvo_wire::field("freq", "freq", &KelvoAutotuneResultsItemDto::freq),
                          kelvo_wire::field("hashrate", "hashrate", &KelvoAutotuneResultsItemDto::hashrate),
                          kelvo_wire::field("modified", "modified", &KelvoAutotuneResultsItemDto::modified),
                          kelvo_wire::field("volt", "volt", &KelvoAutotuneResultsItemDto::volt)};
    }
    KELVO_WIRE_RECORD(KelvoAutotuneResultsItemDto)
};
