/*
 * Defines the two health texts of a fan.
 */
#pragma once

#include "dto/kelvo/kelvo_wire_enum.h"

#include <array>
#include <string_view>

// The health of one fan.
struct KelvoFanStatusDto : KelvoWireEnum<KelvoFanStatusDto> {
    // toFan looks up "ok" by this exact text.
    static constexpr std::array<std::string_view, 2> texts{"ok", "lost"};
};

using KelvoFanStatusDtoTypeTransformer = KelvoWireEnumDecoder<KelvoFanStatusDto>;
