/*
 * Names the two mining algorithms by their wire texts, in a list fixed at compile time.
 */
#pragma once

#include "dto/kelvo/kelvo_wire_enum.h"

#include <array>
#include <string_view>

// The mining algorithm.
struct KelvoMiningAlgorithmDto : KelvoWireEnum<KelvoMiningAlgorithmDto> {
    static constexpr std::array<std::string_view, 2> texts{"sha256d", "scrypt"};
};

using KelvoMiningAlgorithmDtoTypeTransformer = KelvoWireEnumDecoder<KelvoMiningAlgorithmDto>;
