#pragma once

#include "device_api/device_api.h"
#include "device_api/device_apis/auradine/auradine_replies.h"

#include <QCoro/QCoroTask>
#include <optional>

// The five reads an Auradine device answers both over its HTTP JSON interface (logged in) and
// over the cgminer API (not logged in), with replies of the same shape; each gives nothing
// on any failure. The statistics handlers are written once against it.
class AuradineDeviceInterface {
public:
    virtual ~AuradineDeviceInterface() = default;

    virtual DeviceApi::Read<AuradineFanResponseDto> fan(DeviceApiRequestContext request) const = 0;
    virtual DeviceApi::Read<AuradineSummaryResponseDto>
    auradineSummary(DeviceApiRequestContext request) const = 0;
    virtual DeviceApi::Read<AuradineTemperatureResponseDto>
    temperature(DeviceApiRequestContext request) const = 0;
    virtual DeviceApi::Read<AuradineIpReportResponseDto> ipReport(DeviceApiRequestContext request) const = 0;
    virtual DeviceApi::Read<AuradinePoolResponseDto> auradinePools(DeviceApiRequestContext request) const = 0;
};
