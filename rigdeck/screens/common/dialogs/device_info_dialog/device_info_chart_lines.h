#pragma once

#include "models/tasks/types/device_metrics.h"
#include "screens/common/line_chart/app_chart_line_description.h"

#include <vector>

class UiTheme;

// The series and the time axis of the device panel's two charts for one metrics read.
namespace device_info_chart_lines {

using Record = DeviceMetricsPoint;

// Hash rate (left, and right too without power) with power when the series carries it.
std::vector<AppChartLineDescription<Record>> hashrateLines(const DeviceMetrics &metrics,
                                                           const UiTheme &theme);
// Chip temperature (left, and right too without fan duty) with fan duty when carried.
std::vector<AppChartLineDescription<Record>> temperatureLines(const DeviceMetrics &metrics,
                                                              const UiTheme &theme);
// The records as the charts draw them: a record that lacks power or fan duty (devices skip
// them now and then) takes the last earlier value, or the first later one at the start, so a
// dashed line does not fall to zero and back.
std::vector<Record> chartRecords(std::vector<Record> records);
// Labels every interval of the period in the device's time.
AppChartXAxisDescription<Record> timeAxis(const DeviceMetrics &metrics, int hours);

} // namespace device_info_chart_lines
