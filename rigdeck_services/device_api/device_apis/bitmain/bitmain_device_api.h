#pragma once

#include "device_api/device_api.h"
#include "device_api/device_api_request/update_firmware_param.h"
#include "device_api/device_apis/bitmain/bitmain_api_session.h"
#include "device_api/device_apis/bitmain/bitmain_replies.h"
#include "dto/kelvo/is_enabled_param.h"

// The client of Antminer devices with their maker's stock firmware: CGI scripts under
// "/cgi-bin/" that answer JSON, behind HTTP digest authentication. Two firmware generations
// answer different scripts; where they differ there is one operation per series (S and Z) and
// the repository tries both.
//
// Reads give nothing on any failure; writes, the reboot and the upload throw. A signed request
// that the device refuses with a fresh Digest challenge (a stale or forgotten nonce) is sent
// once more with that challenge, never more.
class BitmainDeviceApi : public DeviceApi {
public:
    // Reads.
    QCoro::Task<std::optional<AntminerConfDto>> getMinerConfig(DeviceApiRequestContext request) const;
    QCoro::Task<std::optional<AntminerSSeriesStatsDto>>
    getSSeriesStats(DeviceApiRequestContext request) const;
    QCoro::Task<std::optional<AntminerZSeriesStatsDto>>
    getZSeriesStats(DeviceApiRequestContext request) const;
    // The locate signal: "blink" of the S series, "isBlinking" of the Z series.
    QCoro::Task<std::optional<bool>> getSSeriesBlink(DeviceApiRequestContext request) const;
    QCoro::Task<std::optional<bool>> getZSeriesBlink(DeviceApiRequestContext request) const;
    QCoro::Task<std::optional<MinerTypeDto>> getMinerType(DeviceApiRequestContext request) const;
    QCoro::Task<std::optional<AntminerSystemInfoDto>> getSystemInfo(DeviceApiRequestContext request) const;

    // Commands.

    // Asks the device to restart. A device that drops the connection after the whole request
    // went out took it; a refusal (an error status, a rejected login) or a request that never
    // reached the device throws.
    QCoro::Task<void> reboot(DeviceApiRequestContext request) const;
    // The S-series locate switch; a reply without a text "code" is AppException
    // "error.unsupported", the sign of a device of the other series.
    QCoro::Task<void> setSSeriesBlink(DeviceApiRequest<IsEnabledParam> request) const;
    // The Z-series locate switch: "action=startBlink" or "action=stopBlink".
    QCoro::Task<void> setZSeriesBlink(DeviceApiRequest<IsEnabledParam> request) const;
    // The S-series configuration write of a JSON text (AntminerConfDto::toJson, compact).
    QCoro::Task<AntminerConfigResponseDto> setSMinerConfig(DeviceApiRequest<QString> request) const;
    // The Z-series configuration write: true when the device answered "ok". Throws before
    // sending anything for fewer than three pools.
    QCoro::Task<bool> setZMinerConfig(DeviceApiRequest<AntminerConfDto> request) const;
    // Uploads the firmware file as "datafile", reporting progress through the callback.
    QCoro::Task<void> updateFirmware(DeviceApiRequest<UpdateFirmwareParam> request) const;
    // Logs in with the method's login and password and proves them on the configuration page.
    // Throws AppException "error.repository.device_not_unlocked" without a challenge, and the
    // check's own error (ApiException for a refused login) when the credentials fail.
    QCoro::Task<std::shared_ptr<const BitmainApiSession>>
    unlock(DeviceApiRequest<UnlockMethod> request) const;

    // Hooks.
    QCoro::Task<Json> handleFetching(DeviceApiCall call) const override;
    // "Accept" and "Content-Type" application/json, then the digest when logged in.
    QCoro::Task<HttpHeaders> headersCreator(DeviceApiCall call) const override;
    // The body as JSON; a body that is no JSON as {"response": <the text>}. A JSON value that
    // is no object fails the request.
    QCoro::Task<Json> responseFactory(HttpResponse response) const override;
};
