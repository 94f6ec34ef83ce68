#pragma once

#include "dto/kelvo/kelvo_wire_record.h"

// The values of one metrics point.
struct KelvoTimeRecordMetricsDataDataDto {
    qint64 chipMaxTemp = 0;
    std::optional<qint64> fanDuty;
    double hashrate = 0;
    qint64 pcbMaxTemp = 0;
    std::optional<qint64> powerConsumption;

    static constexpr auto fields()
    {
        return std::tuple{
            kelvo_wire::field("chip_max_temp", "chipMaxTemp",
                              &KelvoTimeRecordMetricsDataDataDto::chipMaxTemp),
            kelvo_wire::field("fan_duty", "fanDuty", &KelvoTimeRecordMetricsDataDataDto::fanDuty),
            kelvo_wire::field("hashrate", "hashrate", &KelvoTimeRecordMetricsDataDataDto::hashrate),
            kelvo_wire::field("pcb_max_temp", "pcbMaxTemp", &KelvoTimeRecordMetricsDataDataDto::pcbMaxTemp),
            kelvo_wire::field("power_consumption", "powerConsumption",
                              &KelvoTimeRecordMetricsDataDataDto::powerConsumption)};
    }
    KELVO_WIRE_RECORD(KelvoTimeRecordMetricsDataDataDto)
};
