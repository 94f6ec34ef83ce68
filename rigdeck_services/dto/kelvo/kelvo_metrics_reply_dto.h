#pragma once

#include "dto/kelvo/kelvo_time_record_metric_annotation_dto.h"
#include "dto/kelvo/kelvo_time_record_metrics_data_dto.h"
#include "dto/kelvo/kelvo_timezone_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The reply of GET /metrics: the recorded history, its event annotations and the device's time zone.
struct KelvoMetricsReplyDto {
    std::vector<KelvoTimeRecordMetricAnnotationDto> annotations;
    std::vector<KelvoTimeRecordMetricsDataDto> metrics;
    KelvoTimezoneDto timezone;

    static constexpr auto fields()
    {
        return std::tuple{wire_record::field("annotations", &KelvoMetricsReplyDto::annotations),
                          wire_record::field("metrics", &KelvoMetricsReplyDto::metrics),
                          wire_record::field("timezone", &KelvoMetricsReplyDto::timezone)};
    }
    KELVO_WIRE_RECORD(KelvoMetricsReplyDto)
};
