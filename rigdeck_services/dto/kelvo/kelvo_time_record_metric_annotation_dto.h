/*
 * Pairs an event with its time, in the same `data` and `time` shape as a metrics point; the chart
 * history in KelvoMetricsDto does not carry these events.
 */
#pragma once

#include "dto/kelvo/kelvo_time_record_metric_annotation_data_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// One event marked on the metrics history.
struct KelvoTimeRecordMetricAnnotationDto {
    KelvoTimeRecordMetricAnnotationDataDto data;
    qint64 time = 0;

    static constexpr auto fields()
    {
        return std::tuple{wire_record::field("data", &KelvoTimeRecordMetricAnnotationDto::data),
                          wire_record::field("time", &KelvoTimeRecordMetricAnnotationDto::time)};
    }
    KELVO_WIRE_RECORD(KelvoTimeRecordMetricAnnotationDto)
};
