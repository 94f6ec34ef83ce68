#pragma once

#include "device_api/device_api_request/device_api_request.h"
#include "device_api/device_apis/micro_bt/micro_bt_replies.h"

#include <QCoro/QCoroTask>
#include <any>
#include <optional>

// A statistics read of the LuCI status pages: absent when neither status page read.
struct MicroBtStatisticsResult {
    std::optional<WhatsMinerStats> stats;
};

// A full read: the statistics, the overview and the pools form (of the cgminer pools page,
// else of the btminer one).
struct MicroBtDiscoverResult : MicroBtStatisticsResult {
    std::optional<WhatsMinerStatsOverview> overview;
    std::optional<WhatsMinerPools> pools;
};

// The worker side of the WhatsMiner tasks on the LuCI interface.
namespace micro_bt_receivers {

// The payload is the UnlockSettings in force. A login and password post the login form: the
// reply's session cookie makes the session; a refused login gives a session without one. Any
// other method gives a plain session without a request. A login that timed out fails with
// its time-out.
QCoro::Task<ApiSessionPtr> unlockReceiver(DeviceApiRequest<std::any> request);

// The cgminer status page, else the btminer one.
QCoro::Task<MicroBtStatisticsResult> updateStatsReceiver(DeviceApiRequest<std::any> request);
// The statistics, the overview and both pools pages, read at the same time.
QCoro::Task<MicroBtDiscoverResult> discoverReceiver(DeviceApiRequest<std::any> request);

// The prepared form written on the cgminer pools page, else on the btminer one; the page the
// device answered with. Throws "error.repository.operation_cancelled" (the first error inside)
// when neither took it.
QCoro::Task<WhatsMinerPools> changePoolsReceiver(DeviceApiRequest<WhatsMinerPools> request);
QCoro::Task<void> rebootReceiver(DeviceApiRequest<WhatsMinerPools> request);
// The restart of the pools service, else of the miner program.
QCoro::Task<void> restartReceiver(DeviceApiRequest<WhatsMinerPools> request);

} // namespace micro_bt_receivers
