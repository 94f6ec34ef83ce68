#pragma once

#include "device_api/device_apis/cgminer/cgminer_api.h"
#include "device_api/device_apis/luxor/luxor_replies.h"

// The LuxOS commands of the cgminer API, besides the four every cgminer firmware answers.
// Reads give nothing on any failure; the removal passes its failure on. Stateless.
class LuxorDeviceApi : public CgMinerApi {
public:
    QCoro::Task<std::optional<LuxorPowerResponseDto>> power(DeviceApiRequestContext request) const;
    QCoro::Task<std::optional<LuxorConfigResponseDto>> config(DeviceApiRequestContext request) const;
    QCoro::Task<std::optional<LuxorVersionResponseDto>> version(DeviceApiRequestContext request) const;
    // The session open on the device ("SessionID" empty when there is none).
    QCoro::Task<std::optional<LuxorSessionResponseDto>> session(DeviceApiRequestContext request) const;
    // Opens a session when none is open.
    QCoro::Task<std::optional<LuxorSessionResponseDto>> logon(DeviceApiRequestContext request) const;
    QCoro::Task<std::optional<BraiinsLuxorTempsResponseDto>> temps(DeviceApiRequestContext request) const;

    // "uninstallluxos" with the session id as its parameter. Throws what the exchange or the
    // device's error status says.
    QCoro::Task<CgminerResponseDto> uninstallLuxOs(DeviceApiRequestContext request, QString sessionId) const;
};
