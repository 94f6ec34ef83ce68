#pragma once

#include "dto/kelvo/kelvo_time_record_metrics_data_data_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// One point of the metrics history; `time` in whole seconds since 1970-01-01 UTC.
struct KelvoTimeRecordMetricsDataDto {
    KelvoTimeRecordMetricsDataDataDto data;
    qint64 time = 0;

    static constexpr auto fields()
    {
        return std::tuple{wire_record::field("data", &KelvoTimeRecordMetricsDataDto::data),
                          wire_record::field("time", &KelvoTimeRecordMetricsDataDto::time)};
    }
    KELVO_WIRE_RECORD(KelvoTimeRecordMetricsDataDto)
};
