/*
 * Limits the warranty state to five fixed texts.
 */
#pragma once

#include "dto/kelvo/kelvo_wire_enum.h"

#include <array>
#include <string_view>

// The warranty state of the device.
struct KelvoWarrantyDto : KelvoWireEnum<KelvoWarrantyDto> {
    // Order matters: a default-constructed value has index 0 and so reads "active".
    static constexpr std::array<std::string_view, 5> texts{"active", "inactive", "expired", "cancelled",
                                                           "not_provided"};
};

using KelvoWarrantyDtoTypeTransformer = KelvoWireEnumDecoder<KelvoWarrantyDto>;
