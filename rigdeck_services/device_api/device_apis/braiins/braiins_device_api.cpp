/*
 * Each method pairs a command name with the parser of its reply and hands both to readCommand,
 * whose task it returns without awaiting it. The request context is moved along, so it can't be
 * used after the call.
 */
#include "device_api/device_apis/braiins/braiins_device_api.h"

QCoro::Task<std::optional<BraiinsTunerStatusResponseDto>>
BraiinsDeviceApi::tunerStatus(DeviceApiRequestContext request) const
{
    return readCommand("tunerstatus", &BraiinsTunerStatusResponseDto::fromJson, std::move(request));
}

QCoro::Task<std::optional<BraiinsLuxorTempsResponseDto>>
BraiinsDeviceApi::temps(DeviceApiRequestContext request) const
{
    return readCommand("temps", &BraiinsLuxorTempsResponseDto::fromJson, std::move(request));
}

QCoro::Task<std::optional<BraiinsFansResponseDto>>
BraiinsDeviceApi::fans(DeviceApiRequestContext request) const
{
    return readCommand("fans", &BraiinsFansResponseDto::fromJson, std::move(request));
}

QCoro::Task<std::optional<BraiinsConfigResponseDto>>
BraiinsDeviceApi::config(DeviceApiRequestContext request) const
{
    return readCommand("config", &BraiinsConfigResponseDto::fromJson, std::move(request));
}
