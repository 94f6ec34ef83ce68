/*
 * Lists six connection state texts, `unknown` being one of them, which KelvoPoolStatsDto holds in
 * `status`.
 */
#pragma once

#include "dto/kelvo/kelvo_wire_enum.h"

#include <array>
#include <string_view>

// The state of one pool connection.
struct KelvoPoolStatusDto : KelvoWireEnum<KelvoPoolStatusDto> {
    static constexpr std::array<std::string_view, 6> texts{"offline", "working",   "disabled",
                                                           "active",  "rejecting", "unknown"};
};

using KelvoPoolStatusDtoTypeTransformer = KelvoWireEnumDecoder<KelvoPoolStatusDto>;
