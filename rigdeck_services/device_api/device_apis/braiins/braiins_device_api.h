#pragma once

#include "device_api/device_apis/braiins/braiins_replies.h"
#include "device_api/device_apis/cgminer/cgminer_api.h"
#include "device_api/device_apis/luxor/luxor_replies.h"

// The Braiins OS commands of the cgminer API, besides the four every cgminer firmware answers;
// each gives nothing on any failure. Stateless.
class BraiinsDeviceApi : public CgMinerApi {
public:
    QCoro::Task<std::optional<BraiinsTunerStatusResponseDto>>
    tunerStatus(DeviceApiRequestContext request) const;
    // The same records as LuxOS's.
    QCoro::Task<std::optional<BraiinsLuxorTempsResponseDto>> temps(DeviceApiRequestContext request) const;
    QCoro::Task<std::optional<BraiinsFansResponseDto>> fans(DeviceApiRequestContext request) const;
    QCoro::Task<std::optional<BraiinsConfigResponseDto>> config(DeviceApiRequestContext request) const;
};
