#pragma once

#include "dto/kelvo/kelvo_wire_enum.h"

#include <array>
#include <string_view>

// The fan mode of the summary's cooling; "immers" and "immersion" are two modes.
struct KelvoFanModeDto : KelvoWireEnum<KelvoFanModeDto> {
    static constexpr std::array<std::string_view, 4> texts{"manual", "immersion", "immers", "auto"};
};

using KelvoFanModeDtoTypeTransformer = KelvoWireEnumDecoder<KelvoFanModeDto>;
