#pragma once

#include "dto/kelvo/kelvo_wire_record.h"

// The overclocking constants.
struct KelvoOverclockDto {
    qint64 defaultFreq = 0;
    qint64 defaultVoltage = 0;
    qint64 maxFreq = 0;
    qint64 maxVoltage = 0;
    qint64 maxVoltageStockPsu = 0;
    qint64 minFreq = 0;
    qint64 minVoltage = 0;
    qint64 warnFreq = 0;

    static constexpr auto fields()
    {
        return std::tuple{
            kelvo_wire::field("default_freq", "defaultFreq", &KelvoOverclockDto::defaultFreq),
            kelvo_wire::field("default_voltage", "defaultVoltage", &KelvoOverclockDto::defaultVoltage),
            kelvo_wire::field("max_freq", "maxFreq", &KelvoOverclockDto::maxFreq),
            kelvo_wire::field("max_voltage", "maxVoltage", &KelvoOverclockDto::maxVoltage),
            kelvo_wire::field("max_voltage_stock_psu", "maxVoltageStockPsu",
                              &KelvoOverclockDto::maxVoltageStockPsu),
            kelvo_wire::field("min_freq", "minFreq", &KelvoOverclockDto::minFreq),
            kelvo_wire::field("min_voltage", "minVoltage", &KelvoOverclockDto::minVoltage),
            kelvo_wire::field("warn_freq", "warnFreq", &KelvoOverclockDto::warnFreq)};
    }
    KELVO_WIRE_RECORD(KelvoOverclockDto)
};
