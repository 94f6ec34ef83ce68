#pragma once

#include "dto/kelvo/kelvo_wire_enum.h"

#include <array>
#include <string_view>

// Whose pool a pool connection is: the user's, the developer fee, a refund or the hosting fee.
struct KelvoPoolTypeDto : KelvoWireEnum<KelvoPoolTypeDto> {
    static constexpr std::array<std::string_view, 4> texts{"UserPool", "DevFee", "Refund", "HotelFee"};
};

using KelvoPoolTypeDtoTypeTransformer = KelvoWireEnumDecoder<KelvoPoolTypeDto>;
