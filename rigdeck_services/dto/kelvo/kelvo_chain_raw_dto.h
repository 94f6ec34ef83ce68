/*
 * Describes how one chain is set, with optional switches and frequency so that an unset value
 * stays visible.
 */
#pragma once

#include "dto/kelvo/kelvo_wire_record.h"

// The overclocking settings of one hash chain.
struct KelvoChainRawDto {
    // Not optional: an empty list cannot be told from a missing one.
    std::vector<qint64> chips;
    std::optional<bool> disabled;
    std::optional<qint64> freq;

    static constexpr auto fields()
    {
        return std::tuple{wire_record::field("chips", &KelvoChainRawDto::chips),
                          wire_record::field("disabled", &KelvoChainRawDto::disabled),
                          wire_record::field("freq", &KelvoChainRawDto::freq)};
    }
    KELVO_WIRE_RECORD(KelvoChainRawDto)
};
