#pragma once

#include "device_api/device_api_request/device_api_request.h"
#include "device_api/device_apis/auradine/auradine_device_interface.h"

#include <QCoro/QCoroTask>
#include <any>
#include <optional>
#include <vector>

// A statistics read: each part absent when its read gave nothing.
struct AuradineStatisticsResult {
    std::optional<std::vector<FanDto>> fans;
    // The first entry of the summary.
    std::optional<AuradineSummaryDto> summary;
    std::optional<AuradineTemperatureResponseDto> temperature;

    // Nothing answered: the device is offline.
    bool isEmpty() const { return !fans && !summary && !temperature; }
};

// A full read: the statistics, the identity report and the pools.
struct AuradineDiscoverResult : AuradineStatisticsResult {
    // The first entry of the report.
    std::optional<AuradineIpReportDto> ipReport;
    std::optional<AuradinePoolResponseDto> pools;
};

// The worker side of the Auradine tasks. The statistics reads serve both transports: they take
// the device interface of the repository that runs them.
namespace auradine_receivers {

// Fan, summary and temperature at the same time.
QCoro::Task<AuradineStatisticsResult> updateStatsReceiver(const AuradineDeviceInterface &api,
                                                          DeviceApiRequest<std::any> request);
// The statistics, the identity report and the pools at the same time. A report with an empty
// list fails the read.
QCoro::Task<AuradineDiscoverResult> discoverReceiver(const AuradineDeviceInterface &api,
                                                     DeviceApiRequest<std::any> request);

// The payload is the UnlockSettings in force. A login and password log in over HTTP: the
// session of the reply, or a plain session when the device refuses. Any other method gives a
// plain session without a request. A login that timed out fails with its time-out.
QCoro::Task<ApiSessionPtr> unlockReceiver(DeviceApiRequest<std::any> request);
QCoro::Task<void> rebootReceiver(DeviceApiRequest<std::any> request);
QCoro::Task<void> restartReceiver(DeviceApiRequest<std::any> request);
QCoro::Task<void> changePoolsReceiver(DeviceApiRequest<AuradinePoolConfigurationChangeDto> request);

} // namespace auradine_receivers
