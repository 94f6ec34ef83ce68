#pragma once

#include "dto/kelvo/kelvo_wire_enum.h"

#include <array>
#include <string_view>

// The theme of the device's web interface.
struct KelvoUiThemeDto : KelvoWireEnum<KelvoUiThemeDto> {
    static constexpr std::array<std::string_view, 3> texts{"light", "dark", "auto"};
};

using KelvoUiThemeDtoTypeTransformer = KelvoWireEnumDecoder<KelvoUiThemeDto>;
