#pragma once

#include "dto/kelvo/kelvo_wire_enum.h"

#include <array>
#include <string_view>

// The language of the device's web interface.
struct KelvoLocaleDto : KelvoWireEnum<KelvoLocaleDto> {
    static constexpr std::array<std::string_view, 5> texts{"ru", "en", "fa", "ua", "zh"};
};

using KelvoLocaleDtoTypeTransformer = KelvoWireEnumDecoder<KelvoLocaleDto>;
