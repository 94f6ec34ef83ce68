#pragma once

#include "dto/kelvo/kelvo_wire_record.h"

// The settings of the automatic preset switcher.
struct KelvoPresetSwitcherRawDto {
    std::optional<bool> autochangeTopPreset;
    std::optional<qint64> checkTime;
    std::optional<qint64> decreaseTemp;
    std::optional<bool> enabled;
    std::optional<bool> ignoreFanSpeed;
    std::optional<QString> minPreset;
    std::optional<qint64> riseTemp;
    std::optional<QString> topPreset;

    static constexpr auto fields()
    {
        return std::tuple{
            kelvo_wire::field("autochange_top_preset", "autochangeTopPreset",
                              &KelvoPresetSwitcherRawDto::autochangeTopPreset),
            kelvo_wire::field("check_time", "checkTime", &KelvoPresetSwitcherRawDto::checkTime),
            kelvo_wire::field("decrease_temp", "decreaseTemp", &KelvoPresetSwitcherRawDto::decreaseTemp),
            kelvo_wire::field("enabled", "enabled", &KelvoPresetSwitcherRawDto::enabled),
            kelvo_wire::field("ignore_fan_speed", "ignoreFanSpeed",
                              &KelvoPresetSwitcherRawDto::ignoreFanSpeed),
            kelvo_wire::field("min_preset", "minPreset", &KelvoPresetSwitcherRawDto::minPreset),
            kelvo_wire::field("rise_temp", "riseTemp", &KelvoPresetSwitcherRawDto::riseTemp),
            kelvo_wire::field("top_preset", "topPreset", &KelvoPresetSwitcherRawDto::topPreset)};
    }
    KELVO_WIRE_RECORD(KelvoPresetSwitcherRawDto)
};
