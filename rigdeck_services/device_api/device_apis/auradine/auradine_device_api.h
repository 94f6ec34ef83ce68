#pragma once

#include "device_api/device_api.h"
#include "device_api/device_apis/auradine/auradine_device_interface.h"
#include "models/settings/unlock_method.h"

class AuradineApiSession;

// The HTTP JSON interface of Auradine devices. Every request sends and accepts JSON and, with
// an Auradine session, its token and cookie. A reply whose first STATUS entry is not "S" is the
// device's refusal: an ApiException with the entry's "Msg". Stateless: one constant instance
// serves every device.
class AuradineDeviceApi : public DeviceApi, public AuradineDeviceInterface {
public:
    Read<AuradineFanResponseDto> fan(DeviceApiRequestContext request) const override;
    Read<AuradineSummaryResponseDto> auradineSummary(DeviceApiRequestContext request) const override;
    Read<AuradineTemperatureResponseDto> temperature(DeviceApiRequestContext request) const override;
    Read<AuradineIpReportResponseDto> ipReport(DeviceApiRequestContext request) const override;
    Read<AuradinePoolResponseDto> auradinePools(DeviceApiRequestContext request) const override;

    // Logs in with the method's login and password: the token of the reply's "Token" list and
    // the pair of its first Set-Cookie header. Throws the request's error, the device's refusal,
    // and AppException when the reply lacks the token or the cookie.
    QCoro::Task<AuradineApiSession> unlock(DeviceApiRequest<UnlockMethod> request) const;
    // Both throw the request's error or the device's refusal.
    QCoro::Task<void> restart(DeviceApiRequest<AuradineRestartCommandDto> request) const;
    QCoro::Task<void> updatePools(DeviceApiRequest<AuradinePoolConfigurationChangeDto> request) const;

    QCoro::Task<HttpHeaders> headersCreator(DeviceApiCall call) const override;
    // {"headers": [[name, value], …], "response": the decoded JSON body (its text when it is
    // none)}.
    QCoro::Task<Json> responseFactory(HttpResponse response) const override;
};
