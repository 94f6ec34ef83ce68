/*
 * Pairs LuxOS command names with the decoders of their replies and leaves the exchange to the
 * cgminer base class. The queries go through `readCommand`, which turns a failure into an empty
 * result. The removal instead uses `performRequest`, so its failure reaches the caller, and it
 * needs a session id obtained beforehand through `session` or `logon`.
 */
#include "device_api/device_apis/luxor/luxor_device_api.h"

QCoro::Task<std::optional<LuxorPowerResponseDto>> LuxorDeviceApi::power(DeviceApiRequestContext request) const
{
    return readCommand("power", &LuxorPowerResponseDto::fromJson, std::move(request));
}

QCoro::Task<std::optional<LuxorConfigResponseDto>>
LuxorDeviceApi::config(DeviceApiRequestContext request) const
{
    return readCommand("config", &LuxorConfigResponseDto::fromJson, std::move(request));
}

QCoro::Task<std::optional<LuxorVersionResponseDto>>
LuxorDeviceApi::version(DeviceApiRequestContext request) const
{
    return readCommand("version", &LuxorVersionResponseDto::fromJson, std::move(request));
}

QCoro::Task<std::optional<LuxorSessionResponseDto>>
LuxorDeviceApi::session(DeviceApiRequestContext request) const
{
    return readCommand("session", &LuxorSessionResponseDto::fromJson, std::move(request));
}

QCoro::Task<std::optional<LuxorSessionResponseDto>>
LuxorDeviceApi::logon(DeviceApiRequestContext request) const
{
    // Decoded like "session", so callers read the id the same way from either reply.
    return readCommand("logon", &LuxorSessionResponseDto::fromJson, std::move(request));
}

QCoro::Task<std::optional<BraiinsLuxorTempsResponseDto>>
LuxorDeviceApi::temps(DeviceApiRequestContext request) const
{
    return readCommand("temps", &BraiinsLuxorTempsResponseDto::fromJson, std::move(request));
}

QCoro::Task<CgminerResponseDto> LuxorDeviceApi::uninstallLuxOs(DeviceApiRequestContext request,
                                                               QString sessionId) const
{
    // The reply is read as the plain cgminer record, since no payload list is expected from it.
    return performRequest(commandRequest("uninstallluxos", &CgminerResponseDto::fromJson, std::move(request),
                                         std::move(sessionId)));
}
