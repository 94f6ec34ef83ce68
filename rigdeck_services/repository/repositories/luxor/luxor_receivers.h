#pragma once

#include "device_api/device_api_request/device_api_request.h"
#include "device_api/device_apis/luxor/luxor_replies.h"

#include <QCoro/QCoroTask>
#include <any>
#include <optional>
#include <vector>

// What a LuxOS statistics read hands to its applier; each part absent when its command gave
// nothing or its reply lacked it, and the parts a read does not ask for absent too.
struct LuxorUpdateStatisticsResult {
    std::optional<CgminerCommonSummaryDto> summary;
    std::optional<std::vector<BraiinsLuxorTempDto>> temps;
    std::optional<LuxorPowerDto> power;
    std::optional<CgminerCommonStatsDto> stats;
    std::optional<LuxorVersionDto> version;
    std::optional<LuxorConfigDto> config;
    std::optional<CgminerPoolsDto> pools;

    // No part answered: the device is offline.
    bool isEmpty() const { return !summary && !temps && !power && !stats && !version && !config && !pools; }
};

// The worker side of LuxOS: the commands of one read start together and are awaited together;
// the removal's steps run one after another.
namespace luxor_receivers {

// "summary", "stats", "temps" and "power".
QCoro::Task<LuxorUpdateStatisticsResult> updateStatsReceiver(DeviceApiRequest<std::any> request);
// "version", "config", "summary", "temps", "power", "stats" and "pools".
QCoro::Task<LuxorUpdateStatisticsResult> discoverReceiver(DeviceApiRequest<std::any> request);

// Takes the session open on the device ("session"), or opens one ("logon"), and sends
// "uninstallluxos" with its id. Without a session: AppException "error.operation_cancelled";
// the device's error status or the exchange's failure is passed on.
QCoro::Task<CgminerResponseDto> removeFirmwareReceiver(DeviceApiRequest<std::any> request);

} // namespace luxor_receivers
