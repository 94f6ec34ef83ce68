#pragma once

#include "dto/kelvo/kelvo_wire_record.h"

// The overclocking settings of one hash chain.
struct KelvoChainRawDto {
    std::vector<qint64> chips;
    std::optional<bool> disabled;
    std::optional<qint64> freq;

    static constexpr auto fields()
    {
        return std::tuple{kelvo_wire::field("chips", "chips", &KelvoChainRawDto::chips),
                          kelvo_wire::field("disabled", "disabled", &KelvoChainRawDto::disabled),
                          kelvo_wire::field("freq", "freq", &KelvoChainRawDto::freq)};
    }
    KELVO_WIRE_RECORD(KelvoChainRawDto)
};
