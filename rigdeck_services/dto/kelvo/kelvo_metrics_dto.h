#pragma once

#include "dto/kelvo/kelvo_metrics_reply_dto.h"
#include "models/tasks/types/device_metrics.h"

#include <vector>

// A device's metrics history for the charts: about 200 points spread evenly over the reply,
// and per value a lower and an upper bound rounded outward to a coarse grid (chip and board
// temperatures 40, fan duty 10, hash rate 60, power 600), so that the axes get round limits.
struct KelvoMetricsDto {
    std::vector<KelvoTimeRecordMetricsDataDto> metrics;
    // `time` 0; a value no kept point had stays absent.
    KelvoTimeRecordMetricsDataDto minValues;
    KelvoTimeRecordMetricsDataDto maxValues;
    KelvoTimezoneDto timezone;

    // Throws std::invalid_argument for a reply without points.
    static KelvoMetricsDto fromKelvoMetricsReply(const KelvoMetricsReplyDto &reply);
    // The history as the device panel reads a device's metrics.
    DeviceMetrics toDeviceMetrics() const;

    bool operator==(const KelvoMetricsDto &) const = default;
};
