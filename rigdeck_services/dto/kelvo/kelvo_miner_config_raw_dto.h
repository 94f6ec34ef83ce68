/*
 * Carries the mining configuration as four sections, with fields() tying each section's key to the
 * member that holds it.
 */
#pragma once

#include "dto/kelvo/kelvo_advanced_settings_raw_dto.h"
#include "dto/kelvo/kelvo_cooling_settings_raw_dto.h"
#include "dto/kelvo/kelvo_overclock_settings_raw_dto.h"
#include "dto/kelvo/kelvo_pool_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The mining configuration; members of the device's object beyond these four are dropped.
struct KelvoMinerConfigRawDto {
    // Optional sections keep a missing section distinct from one that is present with default
    // values.
    std::optional<KelvoCoolingSettingsRawDto> cooling;
    std::optional<KelvoAdvancedSettingsRawDto> misc;
    std::optional<KelvoOverclockSettingsRawDto> overclock;
    // Order matters: the index is the slot number, so erasing an entry renumbers the ones behind
    // it.
    std::vector<KelvoPoolDto> pools;

    static constexpr auto fields()
    {
        return std::tuple{wire_record::field("cooling", &KelvoMinerConfigRawDto::cooling),
                          wire_record::field("misc", &KelvoMinerConfigRawDto::misc),
                          wire_record::field("overclock", &KelvoMinerConfigRawDto::overclock),
                          wire_record::field("pools", &KelvoMinerConfigRawDto::pools)};
    }
    KELVO_WIRE_RECORD(KelvoMinerConfigRawDto)
};
