#pragma once

#include "device_api/device_api_request/device_api_timeouts.h"
#include "models/miner/miner.h"

// The overrides of a firmware upload: the miner's send-file time-out bounds the sending of the
// archive; the other phases keep the client's.
inline DeviceApiTimeouts fileUploadTimeouts(const Miner &miner)
{
    return {.sendTimeout = miner.timeouts().sendFileTimeoutDuration()};
}
