#pragma once

#include "device_api/device_api.h"
#include "device_api/device_apis/micro_bt/micro_bt_replies.h"
#include "models/settings/unlock_method.h"

#include <optional>

// The LuCI web interface of WhatsMiner stock firmware, over HTTPS below /cgi-bin/luci (the
// client's base URL). Replies from 200 to 399 count as success, so a redirect is a reply;
// every reply reaches the readers as {"headers": [[name, value], …], "response": text}.
// Reads give no record on any failure; writes and commands throw, also when the device
// answers with its login page instead (AppException "error.repository.device_not_unlocked").
// Stateless: one constant instance serves every device.
class MicroBtDeviceApi : public DeviceApi {
public:
    // Posts the login form; gives the reply's headers (the session cookie is among them).
    // Throws the request's error: a refused login (HTTP 403) as well as a time-out.
    QCoro::Task<HttpHeaders> unlock(DeviceApiRequest<UnlockMethod> request) const;

    Read<WhatsMinerStats> status(DeviceApiRequestContext request) const;
    Read<WhatsMinerStats> btStatus(DeviceApiRequestContext request) const;
    Read<WhatsMinerStatsOverview> statusOverview(DeviceApiRequestContext request) const;
    Read<WhatsMinerPools> getPools(DeviceApiRequestContext request) const;
    Read<WhatsMinerPools> getBtPools(DeviceApiRequestContext request) const;

    // Write the pools form with the record's first three pools, coin type and token; give the
    // pools page the device answers with. Fewer than three pools send nothing and throw.
    QCoro::Task<WhatsMinerPools> setPools(DeviceApiRequest<WhatsMinerPools> request) const;
    QCoro::Task<WhatsMinerPools> setBtPools(DeviceApiRequest<WhatsMinerPools> request) const;

    // Commands that carry the form token of the record.
    QCoro::Task<void> reboot(DeviceApiRequest<WhatsMinerPools> request) const;
    QCoro::Task<void> restartPools(DeviceApiRequest<WhatsMinerPools> request) const;
    QCoro::Task<void> restartCgMiner(DeviceApiRequestContext request) const;

    // The form content type when the request has a body, then the session's cookie.
    QCoro::Task<HttpHeaders> headersCreator(DeviceApiCall call) const override;
    QCoro::Task<Json> responseFactory(HttpResponse response) const override;
    // Web pages, read as text.
    bool repliesAreJson() const override { return false; }
    bool validateStatus(std::optional<int> status) const override;

    // "luci_username=…&luci_password=…", each the empty text when absent.
    static QString loginForm(const UnlockMethod &method);
    // The 13 pairs of the pools form: token, submit and apply, coin type, then URL, worker and
    // password of slots 1 to 3.
    static QString poolsForm(const WhatsMinerPools &pools);

private:
    QCoro::Task<WhatsMinerPools> writePools(QString path, DeviceApiRequest<WhatsMinerPools> request) const;
    QCoro::Task<void> command(HttpMethod method, QString path, std::optional<QString> form,
                              DeviceApiRequestContext request) const;
};
