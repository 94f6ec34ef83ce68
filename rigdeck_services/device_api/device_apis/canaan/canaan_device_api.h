#pragma once

#include "device_api/device_api.h"
#include "device_api/device_apis/canaan/canaan_replies.h"
#include "models/settings/unlock_method.h"

#include <optional>

// The web interface of Avalon stock firmware: CGI pages over plain HTTP, form posts, and
// replies that wrap JSON in a callback. Every request sends back the cookie of a Canaan
// session. Reads give nothing on any failure; the login, reboot and configuration posts throw
// the request's error, and AppException "error.repository.device_not_unlocked" when the device
// answers with its login page instead. Stateless: one constant instance serves every device.
class CanaanDeviceApi : public DeviceApi {
public:
    // The summary and statistics of the miner program's log page; nothing when the page failed.
    Read<canaan_pages::CgLog> getCgLog(DeviceApiRequestContext request) const;
    Read<AvalonCgConfigDto> getCgConfig(DeviceApiRequestContext request) const;
    Read<AvalonMinerInfoDto> getMinerInfo(DeviceApiRequestContext request) const;

    // Posts the login form; gives the reply's headers (the session cookie is among them).
    QCoro::Task<HttpHeaders> login(DeviceApiRequest<UnlockMethod> request) const;
    QCoro::Task<void> reboot(DeviceApiRequestContext request) const;
    // Posts the ten keys of the configuration.
    QCoro::Task<void> setCgConfig(DeviceApiRequest<AvalonCgConfigDto> request) const;

    // Host, Accept, the form type, Connection, then the session's cookie.
    QCoro::Task<HttpHeaders> headersCreator(DeviceApiCall call) const override;
    // {"headers": [[name, value], …], "body": the body's text, or null without one}.
    QCoro::Task<Json> responseFactory(HttpResponse response) const override;
    // Web pages, read as text.
    bool repliesAreJson() const override { return false; }
};
