/*
 * Collects the readings of one chain: its hash rates, temperatures, electrical values, chip counts
 * and state. Readings with a plain type start at 0, while the optional ones can tell a missing
 * reading from a zero. KelvoAntmMinerStatsDto keeps a list of these records.
 */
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
    // Empty means that no percentage is known, which differs from a chain running at 0 percent.
    std::optional<double> hashratePercentage;
    double hashrateRt = 0;
    std::optional<double> hrError;
    qint64 hwErrors = 0;
    // Starts at 0, so an id of 0 alone does not show that the field was filled.
    qint64 id = 0;
    std::optional<qint64> inletWaterTemp;
    std::optional<qint64> outletWaterTemp;
    // Optional here, while chipTemp beside it, and pcbTemp of the whole device, are always present
    // as records.
    std::optional<KelvoTempRangeDto> pcbTemp;
    std::optional<qint64> powerConsumption;
    KelvoChainStatusDto status;
    qint64 voltage = 0;

    static constexpr auto fields()
    {
        // Names of one word, such as "id", are given once, since both spellings would be equal;
        // "hw_errors" and "hwErrors" differ and are both listed.
        return std::tuple{
            wire_record::field("chip_statuses", "chipStatuses", &KelvoAntmChainDto::chipStatuses),
            wire_record::field("chip_temp", "chipTemp", &KelvoAntmChainDto::chipTemp),
            wire_record::field("frequency", &KelvoAntmChainDto::frequency),
            wire_record::field("hashrate_ideal", "hashrateIdeal", &KelvoAntmChainDto::hashrateIdeal),
            wire_record::field("hashrate_percentage", "hashratePercentage",
                               &KelvoAntmChainDto::hashratePercentage),
            wire_record::field("hashrate_rt", "hashrateRt", &KelvoAntmChainDto::hashrateRt),
            wire_record::field("hr_error", "hrError", &KelvoAntmChainDto::hrError),
            wire_record::field("hw_errors", "hwErrors", &KelvoAntmChainDto::hwErrors),
            wire_record::field("id", &KelvoAntmChainDto::id),
            wire_record::field("inlet_water_temp", "inletWaterTemp", &KelvoAntmChainDto::inletWaterTemp),
            wire_record::field("outlet_water_temp", "outletWaterTemp", &KelvoAntmChainDto::outletWaterTemp),
            wire_record::field("pcb_temp", "pcbTemp", &KelvoAntmChainDto::pcbTemp),
            wire_record::field("power_consumption", "powerConsumption", &KelvoAntmChainDto::powerConsumption),
            wire_record::field("status", &KelvoAntmChainDto::status),
            wire_record::field("voltage", &KelvoAntmChainDto::voltage)};
    }
    KELVO_WIRE_RECORD(KelvoAntmChainDto)
};
