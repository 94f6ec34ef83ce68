#pragma once

#include "dto/kelvo/kelvo_chain_chip_statuses_dto.h"
#include "dto/kelvo/kelvo_chain_status_dto.h"
#include "dto/kelvo/kelvo_temp_range_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// One hash chain of the device.
struct KelvoAntmChainDto {
    KelvoChainChipStatusesDto chipStatuses;
    KelvoTempRangeDto chipTemp;
    double frequency = 0;
    double hashrateIdeal = 0;
    std::optional<double> hashratePercentage;
    double hashrateRt = 0;
    std::optional<double> hrError;
    qint64 hwErrors = 0;
    qint64 id = 0;
    std::optional<qint64> inletWaterTemp;
    std::optional<qint64> outletWaterTemp;
    std::optional<KelvoTempRangeDto> pcbTemp;
    std::optional<qint64> powerConsumption;
    KelvoChainStatusDto status;
    qint64 voltage = 0;

    static constexpr auto fields()
    {
        return std::tuple{
            kelvo_wire::field("chip_statuses", "chipStatuses", &KelvoAntmChainDto::chipStatuses),
            kelvo_wire::field("chip_temp", "chipTemp", &KelvoAntmChainDto::chipTemp),
            kelvo_wire::field("frequency", "frequency", &KelvoAntmChainDto::frequency),
            kelvo_wire::field("hashrate_ideal", "hashrateIdeal", &KelvoAntmChainDto::hashrateIdeal),
            kelvo_wire::field("hashrate_percentage", "hashratePercentage",
                              &KelvoAntmChainDto::hashratePercentage),
            kelvo_wire::field("hashrate_rt", "hashrateRt", &KelvoAntmChainDto::hashrateRt),
            kelvo_wire::field("hr_error", "hrError", &KelvoAntmChainDto::hrError),
            kelvo_wire::field("hw_errors", "hwErrors", &KelvoAntmChainDto::hwErrors),
            kelvo_wire::field("id", "id", &KelvoAntmChainDto::id),
            kelvo_wire::field("inlet_water_temp", "inletWaterTemp", &KelvoAntmChainDto::inletWaterTemp),
            kelvo_wire::field("outlet_water_temp", "outletWaterTemp", &KelvoAntmChainDto::outletWaterTemp),
            kelvo_wire::field("pcb_temp", "pcbTemp", &KelvoAntmChainDto::pcbTemp),
            kelvo_wire::field("power_consumption", "powerConsumption", &KelvoAntmChainDto::powerConsumption),
            kelvo_wire::field("status", "status", &KelvoAntmChainDto::status),
            kelvo_wire::field("voltage", "voltage", &KelvoAntmChainDto::voltage)};
    }
    KELVO_WIRE_RECORD(KelvoAntmChainDto)
};
