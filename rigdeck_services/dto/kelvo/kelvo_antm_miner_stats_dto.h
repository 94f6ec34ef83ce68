#pragma once

#include "dto/kelvo/kelvo_antm_chain_dto.h"
#include "dto/kelvo/kelvo_cooling_dto.h"
#include "dto/kelvo/kelvo_miner_status_dto.h"
#include "dto/kelvo/kelvo_pool_stats_dto.h"
#include "dto/kelvo/kelvo_temp_range_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The running statistics of the whole device.
struct KelvoAntmMinerStatsDto {
    std::optional<double> averageHashrate;
    qint64 bestShare = 0;
    std::vector<KelvoAntmChainDto> chains;
    KelvoTempRangeDto chipTemp;
    KelvoCoolingDto cooling;
    std::optional<double> devfee;
    std::optional<double> devfeePercent;
    qint64 foundBlocks = 0;
    std::optional<double> hrAverage;
    std::optional<double> hrError;
    std::optional<double> hrNominal;
    std::optional<double> hrRealtime;
    std::optional<double> hrStock;
    qint64 hwErrors = 0;
    double hwErrorsPercent = 0;
    std::optional<double> instantHashrate;
    KelvoMinerStatusDto minerStatus;
    QString minerType;
    KelvoTempRangeDto pcbTemp;
    std::vector<KelvoPoolStatsDto> pools;
    std::optional<qint64> powerConsumption;
    std::optional<double> powerEfficiency;
    std::optional<double> powerUsage;

    static constexpr auto fields()
    {
        return std::tuple{
            kelvo_wire::field("average_hashrate", "averageHashrate",
                              &KelvoAntmMinerStatsDto::averageHashrate),
            kelvo_wire::field("best_share", "bestShare", &KelvoAntmMinerStatsDto::bestShare),
            kelvo_wire::field("chains", "chains", &KelvoAntmMinerStatsDto::chains),
            kelvo_wire::field("chip_temp", "chipTemp", &KelvoAntmMinerStatsDto::chipTemp),
            kelvo_wire::field("cooling", "cooling", &KelvoAntmMinerStatsDto::cooling),
            kelvo_wire::field("devfee", "devfee", &KelvoAntmMinerStatsDto::devfee),
            kelvo_wire::field("devfee_percent", "devfeePercent", &KelvoAntmMinerStatsDto::devfeePercent),
            kelvo_wire::field("found_blocks", "foundBlocks", &KelvoAntmMinerStatsDto::foundBlocks),
            kelvo_wire::field("hr_average", "hrAverage", &KelvoAntmMinerStatsDto::hrAverage),
            kelvo_wire::field("hr_error", "hrError", &KelvoAntmMinerStatsDto::hrError),
            kelvo_wire::field("hr_nominal", "hrNominal", &KelvoAntmMinerStatsDto::hrNominal),
            kelvo_wire::field("hr_realtime", "hrRealtime", &KelvoAntmMinerStatsDto::hrRealtime),
            kelvo_wire::field("hr_stock", "hrStock", &KelvoAntmMinerStatsDto::hrStock),
            kelvo_wire::field("hw_errors", "hwErrors", &KelvoAntmMinerStatsDto::hwErrors),
            kelvo_wire::field("hw_errors_percent", "hwErrorsPercent",
                              &KelvoAntmMinerStatsDto::hwErrorsPercent),
            kelvo_wire::field("instant_hashrate", "instantHashrate",
                              &KelvoAntmMinerStatsDto::instantHashrate),
            kelvo_wire::field("miner_status", "minerStatus", &KelvoAntmMinerStatsDto::minerStatus),
            kelvo_wire::field("miner_type", "minerType", &KelvoAntmMinerStatsDto::minerType),
            kelvo_wire::field("pcb_temp", "pcbTemp", &KelvoAntmMinerStatsDto::pcbTemp),
            kelvo_wire::field("pools", "pools", &KelvoAntmMinerStatsDto::pools),
            kelvo_wire::field("power_consumption", "powerConsumption",
                              &KelvoAntmMinerStatsDto::powerConsumption),
            kelvo_wire::field("power_efficiency", "powerEfficiency",
                              &KelvoAntmMinerStatsDto::powerEfficiency),
            kelvo_wire::field("power_usage", "powerUsage", &KelvoAntmMinerStatsDto::powerUsage)};
    }
    KELVO_WIRE_RECORD(KelvoAntmMinerStatsDto)
};
