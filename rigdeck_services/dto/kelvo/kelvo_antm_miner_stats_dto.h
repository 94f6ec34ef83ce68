/*
 * Gathers the figures of the whole device and nests the parts they are made of: a list of chains,
 * a list of pools, the cooling and the device state. Some figures exist both here and in each
 * chain, such as the hardware errors and the power consumption, and nothing in this struct adds up
 * or compares the two levels. Optional figures may be missing, while the plain ones fall back to 0
 * or to an empty text.
 */
#pragma once

#include "dto/kelvo/kelvo_antm_chain_dto.h"
#include "dto/kelvo/kelvo_cooling_dto.h"
#include "dto/kelvo/kelvo_miner_status_dto.h"
#include "dto/kelvo/kelvo_pool_stats_dto.h"
#include "dto/kelvo/kelvo_temp_range_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The running statistics of the whole device.
struct KelvoAntmMinerStatsDto {
    // Separate from hrAverage, which has its own name in fields(). Either may be present without
    // the other, so code reading one must not take it for the other.
    std::optional<double> averageHashrate;
    qint64 bestShare = 0;
    // An empty list stands both for a device without chains and for a record not yet filled.
    std::vector<KelvoAntmChainDto> chains;
    KelvoTempRangeDto chipTemp;
    KelvoCoolingDto cooling;
    // Kept apart from devfeePercent: two independent optionals, neither derived from the other
    // here.
    std::optional<double> devfee;
    std::optional<double> devfeePercent;
    qint64 foundBlocks = 0;
    std::optional<double> hrAverage;
    std::optional<double> hrError;
    std::optional<double> hrNominal;
    std::optional<double> hrRealtime;
    std::optional<double> hrStock;
    qint64 hwErrors = 0;
    // Not optional, so 0 can be a real reading or merely the default.
    double hwErrorsPercent = 0;
    std::optional<double> instantHashrate;
    KelvoMinerStatusDto minerStatus;
    QString minerType;
    KelvoTempRangeDto pcbTemp;
    std::vector<KelvoPoolStatsDto> pools;
    // A whole number, whereas powerUsage is a separate field that can hold a fraction.
    std::optional<qint64> powerConsumption;
    std::optional<double> powerEfficiency;
    std::optional<double> powerUsage;

    static constexpr auto fields()
    {
        // The texts must keep close pairs apart, such as "hr_average" and "average_hashrate".
        // Swapping the pointers of two members of equal type would still compile and silently
        // exchange their values.
        return std::tuple{
            wire_record::field("average_hashrate", "averageHashrate",
                               &KelvoAntmMinerStatsDto::averageHashrate),
            wire_record::field("best_share", "bestShare", &KelvoAntmMinerStatsDto::bestShare),
            wire_record::field("chains", &KelvoAntmMinerStatsDto::chains),
            wire_record::field("chip_temp", "chipTemp", &KelvoAntmMinerStatsDto::chipTemp),
            wire_record::field("cooling", &KelvoAntmMinerStatsDto::cooling),
            wire_record::field("devfee", &KelvoAntmMinerStatsDto::devfee),
            wire_record::field("devfee_percent", "devfeePercent", &KelvoAntmMinerStatsDto::devfeePercent),
            wire_record::field("found_blocks", "foundBlocks", &KelvoAntmMinerStatsDto::foundBlocks),
            wire_record::field("hr_average", "hrAverage", &KelvoAntmMinerStatsDto::hrAverage),
            wire_record::field("hr_error", "hrError", &KelvoAntmMinerStatsDto::hrError),
            wire_record::field("hr_nominal", "hrNominal", &KelvoAntmMinerStatsDto::hrNominal),
            wire_record::field("hr_realtime", "hrRealtime", &KelvoAntmMinerStatsDto::hrRealtime),
            wire_record::field("hr_stock", "hrStock", &KelvoAntmMinerStatsDto::hrStock),
            wire_record::field("hw_errors", "hwErrors", &KelvoAntmMinerStatsDto::hwErrors),
            wire_record::field("hw_errors_percent", "hwErrorsPercent",
                               &KelvoAntmMinerStatsDto::hwErrorsPercent),
            wire_record::field("instant_hashrate", "instantHashrate",
                               &KelvoAntmMinerStatsDto::instantHashrate),
            wire_record::field("miner_status", "minerStatus", &KelvoAntmMinerStatsDto::minerStatus),
            wire_record::field("miner_type", "minerType", &KelvoAntmMinerStatsDto::minerType),
            wire_record::field("pcb_temp", "pcbTemp", &KelvoAntmMinerStatsDto::pcbTemp),
            wire_record::field("pools", &KelvoAntmMinerStatsDto::pools),
            wire_record::field("power_consumption", "powerConsumption",
                               &KelvoAntmMinerStatsDto::powerConsumption),
            wire_record::field("power_efficiency", "powerEfficiency",
                               &KelvoAntmMinerStatsDto::powerEfficiency),
            wire_record::field("power_usage", "powerUsage", &KelvoAntmMinerStatsDto::powerUsage)};
    }
    KELVO_WIRE_RECORD(KelvoAntmMinerStatsDto)
};
