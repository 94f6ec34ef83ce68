#pragma once

#include "device_api/device_api_request/device_api_request.h"

#include <QCoro/QCoroTask>

// What a task on a simulated device does in the worker: it only waits, as long as a device
// would take to answer, and reads nothing.
namespace mock_receivers {

// The simulated calls of the unlock, the statistics read and the full read, all started
// together and all awaited; each call waits (20, 50) ms scaled by 1, 1.15, 1.3 and 1.5 in
// turn. Nothing happens unless the payload is true.
QCoro::Task<void> unlockReceiver(DeviceApiRequest<bool> request);
QCoro::Task<void> updateStatsReceiver(DeviceApiRequest<bool> request);
QCoro::Task<void> discoverReceiver(DeviceApiRequest<bool> request);

} // namespace mock_receivers
