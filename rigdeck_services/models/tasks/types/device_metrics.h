#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

// One point of a device's metrics history; `time` in whole seconds since 1970-01-01 UTC.
struct DeviceMetricsPoint {
    qint64 time = 0;
    double hashrate = 0;
    qint64 chipMaxTemp = 0;
    qint64 pcbMaxTemp = 0;
    std::optional<qint64> powerConsumption;
    std::optional<qint64> fanDuty;

    bool operator==(const DeviceMetricsPoint &) const = default;
};

// What GetMetricsTask reads of a device, whatever its family: the history's points for the
// charts, a lower and an upper bound of each value for their axes (`time` 0; a value no point
// had stays absent), and the device's time zone ("GMT+3"), when it tells one.
struct DeviceMetrics {
    std::vector<DeviceMetricsPoint> points;
    DeviceMetricsPoint minValues;
    DeviceMetricsPoint maxValues;
    std::optional<QString> timezone;

    bool operator==(const DeviceMetrics &) const = default;
};
