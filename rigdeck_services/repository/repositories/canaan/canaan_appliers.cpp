/*
 * Writes what the Avalon reads brought into the miner record and answers a finished pool change. A
 * full read writes identity, pools and configuration first, then passes the same result to the
 * statistics step, which decides whether the device is offline. The configuration kept in the
 * cache is what a later pool change starts from, so a full read must have got one before that.
 */
#include "repository/repositories/canaan/canaan_appliers.h"

#include "models/miner/miner.h"
#include "repository/base/miner_cache.h"

namespace {

constexpr const char *configEntry = "config";

// Pools and cached configuration come from one document and are replaced together, so a later pool
// change merges into the pools the record was given.
void keepConfig(const AvalonCgConfigDto &config, MinerFields &miner)
{
    miner.pools = config.pools();
    miner_cache::keep(miner, configEntry, config);
}

// Limits an uptime to between 0 and 2^40 seconds: -5 becomes 0, and a missing value stays missing.
// The upper bound is about 1.1e18 microseconds, which still fits a signed 64-bit count.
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
    const auto &summary = result.summary;
    const auto &stats = result.stats;
    miner.flags.setOffline(!summary && !stats);
    if (!summary && !stats)
        return;
    // The statistics' value where they give one, else the summary's: statistics that lack a
    // value (the rate of modules that report none) never erase what the summary read.
    const auto either = [&](auto statsMember, auto summaryMember) {
        const auto fromStats = stats ? (*stats).*statsMember : std::nullopt;
        return fromStats ? fromStats : (summary ? (*summary).*summaryMember : std::nullopt);
    };
    miner.chipTemp = either(&CgminerCommonStatsDto::chipTemp, &CgminerCommonSummaryDto::chipTemp);
    miner.uptime = clamped(either(&CgminerCommonStatsDto::elapsed, &CgminerCommonSummaryDto::elapsed));
    // The rate and its unit come from one record.
    if (stats && (stats->hashrateAvg || !summary)) {
        miner.hashrate = stats->hashrateAvg;
        miner.hashrateUnits = stats->hashrateUnits;
    } else {
        // A summary is certain here: the early return rules out having neither record, and the
        // condition above takes the case of statistics alone.
        miner.hashrate = summary->hashrateAvg;
        miner.hashrateUnits = summary->hashrateUnits;
    }
    // With the summary alone these three fields keep their earlier values.
    if (stats) {
        miner.boardTemp = stats->pcbTemp;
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
