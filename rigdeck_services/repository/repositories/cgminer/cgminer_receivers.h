#pragma once

#include "device_api/device_api_request/device_api_request.h"
#include "device_api/device_apis/cgminer/cgminer_replies.h"

#include <QCoro/QCoroTask>
#include <any>
#include <optional>

// What a statistics read through the cgminer API hands to its applier: each record absent
// when its command gave nothing.
struct CgMinerUpdateStatisticsResult {
    std::optional<CgminerStatsDto> stats;
    std::optional<CgminerDevDetailsDto> devDetails;
    std::optional<CgminerSummaryDto> summary;
    std::optional<CgminerPoolsDto> pools;

    // No command answered: the device is offline.
    bool isEmpty() const { return !stats && !devDetails && !summary && !pools; }
};

// The worker side of the cgminer repository: the commands of one read start together, each
// on its own connection, and are awaited together.
namespace cgminer_receivers {

// "stats", "summary", "devdetails" and "pools".
QCoro::Task<CgMinerUpdateStatisticsResult> discoverReceiver(DeviceApiRequest<std::any> request);
// "stats" and "summary".
QCoro::Task<CgMinerUpdateStatisticsResult> updateStatsReceiver(DeviceApiRequest<std::any> request);

} // namespace cgminer_receivers
