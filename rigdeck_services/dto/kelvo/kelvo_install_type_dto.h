#pragma once

#include "dto/kelvo/kelvo_wire_enum.h"

#include <array>
#include <string_view>

// Where the firmware is installed: an SD card or the board's NAND flash.
struct KelvoInstallTypeDto : KelvoWireEnum<KelvoInstallTypeDto> {
    static constexpr std::array<std::string_view, 2> texts{"sd", "nand"};
};

using KelvoInstallTypeDtoTypeTransformer = KelvoWireEnumDecoder<KelvoInstallTypeDto>;
