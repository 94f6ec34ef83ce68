#include "repository/repositories/canaan/canaan_appliers.h"

#include "models/miner/miner.h"
#include "repository/base/miner_cache.h"

namespace {

constexpr const char *configEntry = "config";

void keepConfig(const AvalonCgConfigDto &config, MinerFields &miner)
{
    miner.pools = config.pools();
    miner_cache::keep(miner, configEntry, config);
}

std::optional<std::chrono::seconds> clamped(std::optional<std::chrono::seconds> elapsed)
{
    return elapsed
               ? std::optional(std::clamp(*elapsed, std::chrono::seconds(0), std::chrono::seconds(1LL << 40)))
               : std::nullopt;
}

} // namespace

namespace canaan_appliers {

void updateStatsApplier(const CanaanUpdateStatisticsResult &result, MinerFields &miner)
{
    miner.flags.setOffline(!result.summary && !result.stats);
    if (const auto &summary = result.summary) {
        miner.chipTemp = summary->chipTemp;
        miner.uptime = clamped(summary->elapsed);
        miner.hashrate = summary->hashrateAvg;
        miner.hashrateUnits = summary->hashrateUnits;
    }
    if (const auto &stats = result.stats) {
        miner.chipTemp = stats->chipTemp;
        miner.boardTemp = stats->pcbTemp;
        miner.uptime = clamped(stats->elapsed);
        miner.hashrate = stats->hashrateAvg;
        miner.hashrateUnits = stats->hashrateUnits;
        miner.cooling = CoolingDto::fromRpmList(stats->fans);
        miner.power = stats->totalConsumption;
    }
}

void discoverApplier(const CanaanDiscoverResult &result, MinerFields &miner)
{
    if (const auto &info = result.minerInfo) {
        miner.firmware = FirmwareDto{.version = info->version};
        miner.model = info->hwtype + QStringLiteral("#Stock");
        miner.mac = info->mac ? std::optional(info->mac->toUpper()) : std::nullopt;
    } else {
        miner.model = QStringLiteral("Avalon#Stock");
    }
    if (result.config)
        keepConfig(*result.config, miner);
    updateStatsApplier(result, miner);
}

MinerRestartResult changePoolsApplier(const std::optional<AvalonCgConfigDto> &config, Miner &miner)
{
    if (config)
        keepConfig(*config, miner);
    return {miner.shared_from_this(),
            MinerRestartResponse{.rebootRequired = false, .restartRequired = false}};
}

std::optional<AvalonCgConfigDto> cachedConfig(const MinerFields &miner)
{
    return miner_cache::find<AvalonCgConfigDto>(miner, configEntry);
}

} // namespace canaan_appliers
