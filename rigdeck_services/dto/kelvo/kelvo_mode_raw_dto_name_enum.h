#pragma once

#include "dto/kelvo/kelvo_wire_enum.h"

#include <array>
#include <string_view>

// The cooling mode name of the settings document.
struct KelvoModeRawDtoNameEnum : KelvoWireEnum<KelvoModeRawDtoNameEnum> {
    static constexpr std::array<std::string_view, 3> texts{"auto", "manual", "immers"};
};

using KelvoModeRawDtoNameEnumTypeTransformer = KelvoWireEnumDecoder<KelvoModeRawDtoNameEnum>;
