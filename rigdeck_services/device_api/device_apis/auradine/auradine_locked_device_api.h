#pragma once

#include "device_api/device_apis/auradine/auradine_device_interface.h"
#include "device_api/device_apis/cgminer/cgminer_api.h"

// The reads of Auradine devices that are not logged in: one cgminer command each ("fan",
// "summary", "temperature", "ipreport", "pools") on TCP port 4028. An error status ("E",
// "F") or any other failure gives nothing. Stateless.
class AuradineLockedDeviceApi : public CgMinerApi, public AuradineDeviceInterface {
public:
    Read<AuradineFanResponseDto> fan(DeviceApiRequestContext request) const override;
    Read<AuradineSummaryResponseDto> auradineSummary(DeviceApiRequestContext request) const override;
    Read<AuradineTemperatureResponseDto> temperature(DeviceApiRequestContext request) const override;
    Read<AuradineIpReportResponseDto> ipReport(DeviceApiRequestContext request) const override;
    Read<AuradinePoolResponseDto> auradinePools(DeviceApiRequestContext request) const override;
};
