#pragma once

#include "device_api/device_api_request/device_api_request.h"
#include "device_api/device_apis/canaan/canaan_replies.h"

#include <QCoro/QCoroTask>
#include <any>
#include <optional>

// A statistics read of the log page: each part absent when it did not read.
struct CanaanUpdateStatisticsResult {
    std::optional<CgminerCommonSummaryDto> summary;
    std::optional<CgminerCommonStatsDto> stats;
};

// A full read: the statistics, the miner information and the configuration.
struct CanaanDiscoverResult : CanaanUpdateStatisticsResult {
    std::optional<AvalonMinerInfoDto> minerInfo;
    std::optional<AvalonCgConfigDto> config;
};

// What a pool change writes: the whole new configuration, and the session whose method logs in
// again first.
struct CanaanChangePoolsParam {
    AvalonCgConfigDto config;
    ApiSessionPtr session;
};

// The worker side of the Avalon tasks.
namespace canaan_receivers {

// The payload is the UnlockSettings in force. A login and password post the login form: a
// reply that sets a session cookie unlocks, one the device refused gives a session without
// one. Any other method gives a plain session without a request. A login that timed out fails
// with its time-out.
QCoro::Task<ApiSessionPtr> unlockReceiver(DeviceApiRequest<std::any> request);
QCoro::Task<void> rebootReceiver(DeviceApiRequest<std::any> request);
// Logs in again with the session's method (a refusal fails the change), writes the
// configuration and reads it back (nothing when that read fails).
QCoro::Task<std::optional<AvalonCgConfigDto>>
changePoolsReceiver(DeviceApiRequest<CanaanChangePoolsParam> request);

QCoro::Task<CanaanUpdateStatisticsResult> updateStatsReceiver(DeviceApiRequest<std::any> request);
// The log page, the miner information and the configuration, read at the same time.
QCoro::Task<CanaanDiscoverResult> discoverReceiver(DeviceApiRequest<std::any> request);

} // namespace canaan_receivers
