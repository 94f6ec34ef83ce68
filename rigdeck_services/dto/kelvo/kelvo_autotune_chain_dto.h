/*
 * Keeps one chain's whole-number tuning values; KelvoAutotuneResultsItemDto holds a list of them.
 */
#pragma once

#include "dto/kelvo/kelvo_wire_record.h"

// The tuning result of one chain.
struct KelvoAutotuneChainDto {
    std::vector<qint64> chips;
    qint64 freq = 0;
    // Empty when no serial is known, which is distinct from a serial of empty text.
    std::optional<QString> serial;

    static constexpr auto fields()
    {
        return std::tuple{wire_record::field("chips", &KelvoAutotuneChainDto::chips),
                          wire_record::field("freq", &KelvoAutotuneChainDto::freq),
                          wire_record::field("serial", &KelvoAutotuneChainDto::serial)};
    }
    KELVO_WIRE_RECORD(KelvoAutotuneChainDto)
};
