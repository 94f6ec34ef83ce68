/*
 * Carries the preset switcher's settings for both KelvoOverclockSettingsRawDto and
 * KelvoPerfSummaryDto. Each of the eight members is optional, so a setting that was not given
 * stays apart from one set to false, 0 or an empty text.
 */
#pragma once

#include "dto/kelvo/kelvo_wire_record.h"

// The settings of the automatic preset switcher.
struct KelvoPresetSwitcherRawDto {
    std::optional<bool> autochangeTopPreset;
    std::optional<qint64> checkTime;
    std::optional<qint64> decreaseTemp;
    // `if (enabled)` asks whether a value is present and holds for a present false as well; read
    // the value with `*enabled` or `value_or`.
    std::optional<bool> enabled;
    std::optional<bool> ignoreFanSpeed;
    std::optional<QString> minPreset;
    std::optional<qint64> riseTemp;
    std::optional<QString> topPreset;

    static constexpr auto fields()
    {
        return std::tuple{
            wire_record::field("autochange_top_preset", "autochangeTopPreset",
                               &KelvoPresetSwitcherRawDto::autochangeTopPreset),
            wire_record::field("check_time", "checkTime", &KelvoPresetSwitcherRawDto::checkTime),
            wire_record::field("decrease_temp", "decreaseTemp", &KelvoPresetSwitcherRawDto::decreaseTemp),
            wire_record::field("enabled", &KelvoPresetSwitcherRawDto::enabled),
            wire_record::field("ignore_fan_speed", "ignoreFanSpeed",
                               &KelvoPresetSwitcherRawDto::ignoreFanSpeed),
            wire_record::field("min_preset", "minPreset", &KelvoPresetSwitcherRawDto::minPreset),
            wire_record::field("rise_temp", "riseTemp", &KelvoPresetSwitcherRawDto::riseTemp),
            wire_record::field("top_preset", "topPreset", &KelvoPresetSwitcherRawDto::topPreset)};
    }
    KELVO_WIRE_RECORD(KelvoPresetSwitcherRawDto)
};
