/*
 * Joins a chain's state with an optional explanatory text; KelvoAntmChainDto embeds it.
 */
#pragma once

#include "dto/kelvo/kelvo_chain_state_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The state of one hash chain.
struct KelvoChainStatusDto {
    // No description and a description of empty text are two different values.
    std::optional<QString> description;
    KelvoChainStateDto state;

    static constexpr auto fields()
    {
        return std::tuple{wire_record::field("description", &KelvoChainStatusDto::description),
                          wire_record::field("state", &KelvoChainStatusDto::state)};
    }
    KELVO_WIRE_RECORD(KelvoChainStatusDto)
};
