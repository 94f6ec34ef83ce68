/*
 * Lists the texts a chain's state can take.
 */
#pragma once

#include "dto/kelvo/kelvo_wire_enum.h"

#include <array>
#include <string_view>

// The state of one hash chain.
struct KelvoChainStateDto : KelvoWireEnum<KelvoChainStateDto> {
    // "unknown" is a listed text like the rest. An eighth state needs the array size raised to 8
    // too.
    static constexpr std::array<std::string_view, 7> texts{"initializing", "mining",   "stopped", "failure",
                                                           "disconnected", "disabled", "unknown"};
};

using KelvoChainStateDtoTypeTransformer = KelvoWireEnumDecoder<KelvoChainStateDto>;
