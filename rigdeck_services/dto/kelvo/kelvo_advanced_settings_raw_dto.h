/*
 * Holds a set of device options in which every member is optional, so an option without a value
 * stays distinct from one that is false or 0. Nothing in the struct checks a range or compares two
 * options; it only stores them. fields() ties each member to its two names, and the macro at the
 * end is given the type itself, so the member list, the name table and the type name have to
 * change together.
 */
#pragma once

#include "dto/kelvo/kelvo_wire_record.h"

// The advanced options, carried without being interpreted.
struct KelvoAdvancedSettingsRawDto {
    // Three states: empty, false and true. Testing the optional itself only tells whether a value
    // is present, so a stored false still passes that test; read the contained value to learn the
    // setting.
    std::optional<bool> asicBoost;
    std::optional<bool> autoChipThrottling;
    std::optional<bool> bitmainDisableVoltComp;
    std::optional<bool> disableChainBreakProtection;
    std::optional<bool> disableIgnoreBrokenChains;
    std::optional<bool> disableRestartUnbalanced;
    std::optional<bool> disableVoltChecks;
    std::optional<bool> downscalePresetOnFailure;
    // Signed, so the type admits an offset below zero as well as above it. An empty value is not
    // the same as an offset of 0.
    std::optional<qint64> higherVoltOffset;
    std::optional<bool> ignoreBrokenSensors;
    std::optional<bool> ignoreChipSensors;
    std::optional<qint64> maxRestartAttempts;
    std::optional<qint64> maxStartupDelayTime;
    std::optional<qint64> minOperationalChains;
    std::optional<bool> quickStart;
    std::optional<bool> quietMode;
    std::optional<bool> remainStoppedOnReboot;
    // A whole number, as is restartTemp: neither can hold a fraction, and the struct records no
    // unit for them.
    std::optional<qint64> restartHashrate;
    std::optional<qint64> restartTemp;
    std::optional<qint64> tunerBadChipHrThreshold;

    // Needs no instance, because the entries hold pointers to members and not values; one table
    // serves every record of this type.
    static constexpr auto fields()
    {
        // A new option needs an entry here besides its declaration. The compiler checks the member
        // pointer but not the two texts, so a mistyped name still builds. All options here have
        // names of several words, hence both a snake_case and a camelCase text in each entry.
        return std::tuple{
            wire_record::field("asic_boost", "asicBoost", &KelvoAdvancedSettingsRawDto::asicBoost),
            wire_record::field("auto_chip_throttling", "autoChipThrottling",
                               &KelvoAdvancedSettingsRawDto::autoChipThrottling),
            wire_record::field("bitmain_disable_volt_comp", "bitmainDisableVoltComp",
                               &KelvoAdvancedSettingsRawDto::bitmainDisableVoltComp),
            wire_record::field("disable_chain_break_protection", "disableChainBreakProtection",
                               &KelvoAdvancedSettingsRawDto::disableChainBreakProtection),
            wire_record::field("disable_ignore_broken_chains", "disableIgnoreBrokenChains",
                               &KelvoAdvancedSettingsRawDto::disableIgnoreBrokenChains),
            wire_record::field("disable_restart_unbalanced", "disableRestartUnbalanced",
                               &KelvoAdvancedSettingsRawDto::disableRestartUnbalanced),
            wire_record::field("disable_volt_checks", "disableVoltChecks",
                               &KelvoAdvancedSettingsRawDto::disableVoltChecks),
            wire_record::field("downscale_preset_on_failure", "downscalePresetOnFailure",
                               &KelvoAdvancedSettingsRawDto::downscalePresetOnFailure),
            wire_record::field("higher_volt_offset", "higherVoltOffset",
                               &KelvoAdvancedSettingsRawDto::higherVoltOffset),
            wire_record::field("ignore_broken_sensors", "ignoreBrokenSensors",
                               &KelvoAdvancedSettingsRawDto::ignoreBrokenSensors),
            wire_record::field("ignore_chip_sensors", "ignoreChipSensors",
                               &KelvoAdvancedSettingsRawDto::ignoreChipSensors),
            wire_record::field("max_restart_attempts", "maxRestartAttempts",
                               &KelvoAdvancedSettingsRawDto::maxRestartAttempts),
            wire_record::field("max_startup_delay_time", "maxStartupDelayTime",
                               &KelvoAdvancedSettingsRawDto::maxStartupDelayTime),
            wire_record::field("min_operational_chains", "minOperationalChains",
                               &KelvoAdvancedSettingsRawDto::minOperationalChains),
            wire_record::field("quick_start", "quickStart", &KelvoAdvancedSettingsRawDto::quickStart),
            wire_record::field("quiet_mode", "quietMode", &KelvoAdvancedSettingsRawDto::quietMode),
            wire_record::field("remain_stopped_on_reboot", "remainStoppedOnReboot",
                               &KelvoAdvancedSettingsRawDto::remainStoppedOnReboot),
            wire_record::field("restart_hashrate", "restartHashrate",
                               &KelvoAdvancedSettingsRawDto::restartHashrate),
            wire_record::field("restart_temp", "restartTemp", &KelvoAdvancedSettingsRawDto::restartTemp),
            wire_record::field("tuner_bad_chip_hr_threshold", "tunerBadChipHrThreshold",
                               &KelvoAdvancedSettingsRawDto::tunerBadChipHrThreshold)};
    }
    // Takes the type by name, so a renamed or copied struct needs this argument changed as well as
    // the pointers in fields().
    KELVO_WIRE_RECORD(KelvoAdvancedSettingsRawDto)
};
