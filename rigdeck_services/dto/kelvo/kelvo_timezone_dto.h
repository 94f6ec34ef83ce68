#pragma once

#include "dto/kelvo/kelvo_wire_enum.h"

#include <array>
#include <string_view>

// A device's time zone: whole hours from eleven behind to twelve ahead, "GMT" alone for zero.
struct KelvoTimezoneDto : KelvoWireEnum<KelvoTimezoneDto> {
    static constexpr std::array<std::string_view, 24> texts{
        "GMT+1", "GMT+2",  "GMT+3",  "GMT+4",  "GMT+5", "GMT+6", "GMT+7",  "GMT+8",
        "GMT+9", "GMT+10", "GMT+11", "GMT+12", "GMT",   "GMT-1", "GMT-2",  "GMT-3",
        "GMT-4", "GMT-5",  "GMT-6",  "GMT-7",  "GMT-8", "GMT-9", "GMT-10", "GMT-11"};
};

using KelvoTimezoneDtoTypeTransformer = KelvoWireEnumDecoder<KelvoTimezoneDto>;
