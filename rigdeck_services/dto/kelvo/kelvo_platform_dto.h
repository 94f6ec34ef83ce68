/*
 * Lists the five platform texts, kept as short codes rather than readable names.
 */
#pragma once

#include "dto/kelvo/kelvo_wire_enum.h"

#include <array>
#include <string_view>

// The control board's platform.
struct KelvoPlatformDto : KelvoWireEnum<KelvoPlatformDto> {
    static constexpr std::array<std::string_view, 5> texts{"aml", "bb", "cv", "stm", "xil"};
};

using KelvoPlatformDtoTypeTransformer = KelvoWireEnumDecoder<KelvoPlatformDto>;
