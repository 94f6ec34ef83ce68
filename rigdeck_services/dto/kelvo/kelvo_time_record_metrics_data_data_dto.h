/*
 * Holds the five readings that kelvo_metrics_dto.cpp folds into chart bounds and copies into the
 * device panel's points.
 */
#pragma once

#include "dto/kelvo/kelvo_wire_record.h"

// The values of one metrics point.
struct KelvoTimeRecordMetricsDataDataDto {
    // Not optional, so a 0 counts as a real reading in the bounds.
    qint64 chipMaxTemp = 0;
    // An absent reading is skipped when the bounds are folded, whereas a stored 0 takes part like
    // any other value.
    std::optional<qint64> fanDuty;
    double hashrate = 0;
    qint64 pcbMaxTemp = 0;
    std::optional<qint64> powerConsumption;

    static constexpr auto fields()
    {
        return std::tuple{
            wire_record::field("chip_max_temp", "chipMaxTemp",
                               &KelvoTimeRecordMetricsDataDataDto::chipMaxTemp),
            wire_record::field("fan_duty", "fanDuty", &KelvoTimeRecordMetricsDataDataDto::fanDuty),
            wire_record::field("hashrate", &KelvoTimeRecordMetricsDataDataDto::hashrate),
            wire_record::field("pcb_max_temp", "pcbMaxTemp", &KelvoTimeRecordMetricsDataDataDto::pcbMaxTemp),
            wire_record::field("power_consumption", "powerConsumption",
                               &KelvoTimeRecordMetricsDataDataDto::powerConsumption)};
    }
    KELVO_WIRE_RECORD(KelvoTimeRecordMetricsDataDataDto)
};
