/*
 * Holds the default values and limits for frequency and voltage as integers, with fields() mapping
 * the underscore keys to the camel-case members.
 */
#pragma once

#include "dto/kelvo/kelvo_wire_record.h"

// The overclocking constants.
struct KelvoOverclockDto {
    // The members start at 0, so a record that was never filled has minimum and maximum both at 0
    // and admits no usable range.
    qint64 defaultFreq = 0;
    qint64 defaultVoltage = 0;
    qint64 maxFreq = 0;
    qint64 maxVoltage = 0;
    // A second voltage ceiling beside `maxVoltage`; code that limits a voltage has to choose
    // between the two.
    qint64 maxVoltageStockPsu = 0;
    qint64 minFreq = 0;
    qint64 minVoltage = 0;
    qint64 warnFreq = 0;

    static constexpr auto fields()
    {
        return std::tuple{
            wire_record::field("default_freq", "defaultFreq", &KelvoOverclockDto::defaultFreq),
            wire_record::field("default_voltage", "defaultVoltage", &KelvoOverclockDto::defaultVoltage),
            wire_record::field("max_freq", "maxFreq", &KelvoOverclockDto::maxFreq),
            wire_record::field("max_voltage", "maxVoltage", &KelvoOverclockDto::maxVoltage),
            wire_record::field("max_voltage_stock_psu", "maxVoltageStockPsu",
                               &KelvoOverclockDto::maxVoltageStockPsu),
            wire_record::field("min_freq", "minFreq", &KelvoOverclockDto::minFreq),
            wire_record::field("min_voltage", "minVoltage", &KelvoOverclockDto::minVoltage),
            wire_record::field("warn_freq", "warnFreq", &KelvoOverclockDto::warnFreq)};
    }
    KELVO_WIRE_RECORD(KelvoOverclockDto)
};
