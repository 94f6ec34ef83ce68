/*
 * Answers the five reads by sending a cgminer command word through the inherited readCommand,
 * together with the function that decodes the reply. The template argument settles which payload
 * key is looked up, so command and type belong together: "ipreport" goes with the record that
 * reads "IPReport".
 */
#include "device_api/device_apis/auradine/auradine_locked_device_api.h"

AuradineLockedDeviceApi::Read<AuradineFanResponseDto>
AuradineLockedDeviceApi::fan(DeviceApiRequestContext request) const
{
    // The request is moved away here and must not be read afterwards.
    return readCommand("fan", &readAuradineReply<AuradineFanResponseDto>, std::move(request));
}

AuradineLockedDeviceApi::Read<AuradineSummaryResponseDto>
AuradineLockedDeviceApi::auradineSummary(DeviceApiRequestContext request) const
{
    return readCommand("summary", &readAuradineReply<AuradineSummaryResponseDto>, std::move(request));
}

AuradineLockedDeviceApi::Read<AuradineTemperatureResponseDto>
AuradineLockedDeviceApi::temperature(DeviceApiRequestContext request) const
{
    return readCommand("temperature", &readAuradineReply<AuradineTemperatureResponseDto>, std::move(request));
}

AuradineLockedDeviceApi::Read<AuradineIpReportResponseDto>
AuradineLockedDeviceApi::ipReport(DeviceApiRequestContext request) const
{
    return readCommand("ipreport", &readAuradineReply<AuradineIpReportResponseDto>, std::move(request));
}

AuradineLockedDeviceApi::Read<AuradinePoolResponseDto>
AuradineLockedDeviceApi::auradinePools(DeviceApiRequestContext request) const
{
    return readCommand("pools", &readAuradineReply<AuradinePoolResponseDto>, std::move(request));
}
