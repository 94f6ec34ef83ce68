/*
 * Defines the two texts of a tuning state, shared by the offered presets and the current one.
 */
#pragma once

#include "dto/kelvo/kelvo_wire_enum.h"

#include <array>
#include <string_view>

// Whether an autotune preset has been tuned.
struct KelvoAutotunePresetStatusDto : KelvoWireEnum<KelvoAutotunePresetStatusDto> {
    // The size must follow the number of texts.
    static constexpr std::array<std::string_view, 2> texts{"untuned", "tuned"};
};

using KelvoAutotunePresetStatusDtoTypeTransformer = KelvoWireEnumDecoder<KelvoAutotunePresetStatusDto>;
