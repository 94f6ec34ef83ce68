#pragma once

#include "dto/kelvo/kelvo_wire_enum.h"

#include <array>
#include <string_view>

// What happened at an annotation of the metrics history.
struct KelvoMinerEventDto : KelvoWireEnum<KelvoMinerEventDto> {
    static constexpr std::array<std::string_view, 7> texts{
        "start", "stop", "restart", "reboot", "overheat", "disable_chain", "enable_chain"};
};

using KelvoMinerEventDtoTypeTransformer = KelvoWireEnumDecoder<KelvoMinerEventDto>;
