#pragma once

#include "dto/kelvo/kelvo_wire_record.h"

// The advanced options, carried without being interpreted.
struct KelvoAdvancedSettingsRawDto {
    std::optional<bool> asicBoost;
    std::optional<bool> autoChipThrottling;
    std::optional<bool> bitmainDisableVoltComp;
    std::optional<bool> disableChainBreakProtection;
    std::optional<bool> disableIgnoreBrokenChains;
    std::optional<bool> disableRestartUnbalanced;
    std::optional<bool> disableVoltChecks;
    std::optional<bool> downscalePresetOnFailure;
    std::optional<qint64> higherVoltOffset;
    std::optional<bool> ignoreBrokenSensors;
    std::optional<bool> ignoreChipSensors;
    std::optional<qint64> maxRestartAttempts;
    std::optional<qint64> maxStartupDelayTime;
    std::optional<qint64> minOperationalChains;
    std::optional<bool> quickStart;
    std::optional<bool> quietMode;
    std::optional<bool> remainStoppedOnReboot;
    std::optional<qint64> restartHashrate;
    std::optional<qint64> restartTemp;
    std::optional<qint64> tunerBadChipHrThreshold;

    static constexpr auto fields()
    {
        return std::tuple{
            kelvo_wire::field("asic_boost", "asicBoost", &KelvoAdvancedSettingsRawDto::asicBoost),
            kelvo_wire::field("auto_chip_throttling", "autoChipThrottling",
                              &KelvoAdvancedSettingsRawDto::autoChipThrottling),
            kelvo_wire::field("bitmain_disable_volt_comp", "bitmainDisableVoltComp",
                              &KelvoAdvancedSettingsRawDto::bitmainDisableVoltComp),
            kelvo_wire::field("disable_chain_break_protection", "disableChainBreakProtection",
                              &KelvoAdvancedSettingsRawDto::disableChainBreakProtection),
            kelvo_wire::field("disable_ignore_broken_chains", "disableIgnoreBrokenChains",
                              &KelvoAdvancedSettingsRawDto::disableIgnoreBrokenChains),
            kelvo_wire::field("disable_restart_unbalanced", "disableRestartUnbalanced",
                              &KelvoAdvancedSettingsRawDto::disableRestartUnbalanced),
            kelvo_wire::field("disable_volt_checks", "disableVoltChecks",
                              &KelvoAdvancedSettingsRawDto::disableVoltChecks),
            kelvo_wire::field("downscale_preset_on_failure", "downscalePresetOnFailure",
                              &KelvoAdvancedSettingsRawDto::downscalePresetOnFailure),
            kelvo_wire::field("higher_volt_offset", "higherVoltOffset",
                              &KelvoAdvancedSettingsRawDto::higherVoltOffset),
            kelvo_wire::field("ignore_broken_sensors", "ignoreBrokenSensors",
                              &KelvoAdvancedSettingsRawDto::ignoreBrokenSensors),
            kelvo_wire::field("ignore_chip_sensors", "ignoreChipSensors",
                              &KelvoAdvancedSettingsRawDto::ignoreChipSensors),
            kelvo_wire::field("max_restart_attempts", "maxRestartAttempts",
                              &KelvoAdvancedSettingsRawDto::maxRestartAttempts),
            kelvo_wire::field("max_startup_delay_time", "maxStartupDelayTime",
                              &KelvoAdvancedSettingsRawDto::maxStartupDelayTime),
            kelvo_wire::field("min_operational_chains", "minOperationalChains",
                              &KelvoAdvancedSettingsRawDto::minOperationalChains),
            kelvo_wire::field("quick_start", "quickStart", &KelvoAdvancedSettingsRawDto::quickStart),
            kelvo_wire::field("quiet_mode", "quietMode", &KelvoAdvancedSettingsRawDto::quietMode),
            kelvo_wire::field("remain_stopped_on_reboot", "remainStoppedOnReboot",
                              &KelvoAdvancedSettingsRawDto::remainStoppedOnReboot),
            kelvo_wire::field("restart_hashrate", "restartHashrate",
                              &KelvoAdvancedSettingsRawDto::restartHashrate),
            kelvo_wire::field("restart_temp", "restartTemp", &KelvoAdvancedSettingsRawDto::restartTemp),
            kelvo_wire::field("tuner_bad_chip_hr_threshold", "tunerBadChipHrThreshold",
                              &KelvoAdvancedSettingsRawDto::tunerBadChipHrThreshold)};
    }
    KELVO_WIRE_RECORD(KelvoAdvancedSettingsRawDto)
};
