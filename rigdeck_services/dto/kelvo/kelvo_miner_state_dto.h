/*
 * Lists the eight state texts that KelvoMinerStatusDto and KelvoStatusPaneDto use for their
 * `minerState`.
 */
#pragma once

#include "dto/kelvo/kelvo_wire_enum.h"

#include <array>
#include <string_view>

// The state of the mining process.
struct KelvoMinerStateDto : KelvoWireEnum<KelvoMinerStateDto> {
    // The size must follow the list: a surplus text fails to compile, a missing one leaves an
    // empty entry.
    static constexpr std::array<std::string_view, 8> texts{"mining",      "initializing", "starting",
                                                           "auto-tuning", "restarting",   "shutting-down",
                                                           "stopped",     "failure"};
};

using KelvoMinerStateDtoTypeTransformer = KelvoWireEnumDecoder<KelvoMinerStateDto>;
