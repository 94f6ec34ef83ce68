#pragma once

#include "dto/kelvo/kelvo_wire_enum.h"

#include <array>
#include <string_view>

// The unit of the hash rates the device reports.
struct KelvoHrMeasureDto : KelvoWireEnum<KelvoHrMeasureDto> {
    static constexpr std::array<std::string_view, 2> texts{"GH/s", "MH/s"};
};

using KelvoHrMeasureDtoTypeTransformer = KelvoWireEnumDecoder<KelvoHrMeasureDto>;
