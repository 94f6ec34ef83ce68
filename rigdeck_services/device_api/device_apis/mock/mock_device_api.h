#pragma once

#include "device_api/device_api.h"

// The device API of simulated devices: no network at all. A simulated call takes the normal
// path of a quiet read, with the transport step replaced by a random wait.
class MockDeviceApi : public DeviceApi {
public:
    // One simulated call: waits `min` plus a random whole number of milliseconds below `max`
    // (cut to a whole number), or until the request is cancelled. Its answer means nothing
    // and a cancelled call is ignored, so it never fails.
    QCoro::Task<void> mockApiCall(DeviceApiRequestContext request, double min, double max) const;

    // The wait of the call's (min, max) payload (40 and 100 where absent), then the list [73].
    // Throws HttpClientError when the request is cancelled meanwhile.
    QCoro::Task<Json> handleFetching(DeviceApiCall call) const override;
};
