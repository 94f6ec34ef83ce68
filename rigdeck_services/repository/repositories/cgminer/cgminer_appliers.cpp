/*
 * Turns the replies of a cgminer read into the miner record. For each value the statistics come
 * before the summary, and where neither has it the record's old value stays, so a partial answer
 * does not blank the display. A refresh settles the model text first and then runs the same path
 * as an ordinary update, which fills the model only if it is still missing.
 */
#include "repository/repositories/cgminer/cgminer_appliers.h"

#include "models/miner/miner_fields.h"

namespace {

// Null when the command gave nothing or its reply had no such record. The pointer leads into
// `result` and is valid only as long as that lives.
const CgminerCommonStatsDto *statsOf(const CgMinerUpdateStatisticsResult &result)
{
    return result.stats && result.stats->stats ? &*result.stats->stats : nullptr;
}

const CgminerCommonSummaryDto *summaryOf(const CgMinerUpdateStatisticsResult &result)
{
    return result.summary && result.summary->summary ? &*result.summary->summary : nullptr;
}

// The first value present, else `current`.
template <typename T>
std::optional<T> firstOf(std::initializer_list<std::optional<T>> sources, const std::optional<T> &current)
{
    for (const auto &source : sources)
        if (source)
            return source;
    return current;
}

// Tries the sources from the most to the least telling. Device details arrive only with a full
// read, so an ordinary update goes from the statistics' type straight to the status description.
std::optional<QString> typeOf(const CgMinerUpdateStatisticsResult &result, bool refresh)
{
    const CgminerCommonStatsDto *stats = statsOf(result);
    if (stats && stats->type)
        return stats->type;
    if (result.devDetails && result.devDetails->devDetails && !result.devDetails->devDetails->empty()) {
        const CgminerDevDetailsEntryDto &entry = result.devDetails->devDetails->front();
        if (refresh && stats && stats->detectedType == FirmwareVendorEnum::auradine)
            return QStringLiteral("Auradine ") + entry.model;
        return entry.name + u' ' + entry.model;
    }
    if (!result.stats || result.stats->status.empty())
        return std::nullopt;
    return result.stats->status.front().description;
}

} // namespace

namespace cgminer_appliers {

QString modelText(const CgMinerUpdateStatisticsResult &result, const QString &label, bool refresh,
                  FirmwareVendorEnum family)
{
    // A summary that names its build ("Firmware Version", a WhatsMiner refusing "stats" and
    // "devdetails") is of the family that was found; a device that tells nothing more is
    // "Unknown".
    const bool namesItsBuild = result.summary && result.summary->firmwareVersion;
    const QString fallback = namesItsBuild ? displayName(family) : QStringLiteral("Unknown");
    // A type of "Antminer S19" with the label "Stock" gives "Antminer S19#Stock"; with no source
    // and no named build the text is "Unknown#Stock".
    return typeOf(result, refresh).value_or(fallback) + u'#' + label;
}

void discoverStatsApplier(const CgMinerUpdateStatisticsResult &result, MinerFields &miner,
                          const QString &label)
{
    // Set before the update below, which then finds a model and does not work one out with the
    // non-refresh rules.
    miner.model = modelText(result, label, true, miner.type());
    updateStatsApplier(result, miner, label);
}

void updateStatsApplier(const CgMinerUpdateStatisticsResult &result, MinerFields &miner, const QString &label)
{
    using std::chrono::microseconds;
    // Empty records stand in for missing ones, so the lines below need no null checks. They are
    // named locals because the references bind to them until the function ends.
    const CgminerCommonStatsDto empty;
    const CgminerCommonStatsDto &stats = statsOf(result) ? *statsOf(result) : empty;
    const CgminerCommonSummaryDto noSummary;
    const CgminerCommonSummaryDto &summary = summaryOf(result) ? *summaryOf(result) : noSummary;

    miner.flags.setOffline(result.isEmpty());
    if (!miner.model)
        miner.model = modelText(result, label, false, miner.type());
    const auto elapsed = stats.elapsed ? stats.elapsed : summary.elapsed;
    if (elapsed)
        miner.uptime = std::chrono::duration_cast<microseconds>(*elapsed);
    // The average rate, the current rate and the unit are each looked up separately, statistics
    // first.
    miner.hashrate = firstOf({stats.hashrateAvg, summary.hashrateAvg}, miner.hashrate);
    miner.instantHashrate = firstOf({stats.hashrateInst, summary.hashrateInst}, miner.instantHashrate);
    miner.hashrateUnits = firstOf({stats.hashrateUnits, summary.hashrateUnits}, miner.hashrateUnits);

    // The version is sought in the statistics, then the summary, then the first status
    // description; the version already in the record is the last resort.
    std::optional<QString> version = stats.firmware;
    if (!version && result.summary)
        version = result.summary->firmwareVersion;
    if (!version && result.stats && !result.stats->status.empty())
        version = result.stats->status.front().description;
    // The whole firmware record is replaced, so only its version survives from the earlier one.
    miner.firmware = FirmwareDto{
        .version = version ? version : (miner.firmware ? miner.firmware->version : std::nullopt),
        .installType = QStringLiteral("nand"),
    };

    // Converted to int because firstOf deduces one type from all its sources and the current
    // value.
    const auto wattage =
        summary.wattage ? std::optional(static_cast<int>(*summary.wattage)) : std::optional<int>();
    const auto summaryPower = result.summary ? result.summary->power : std::nullopt;
    miner.power = firstOf({stats.totalConsumption, wattage, summaryPower}, miner.power);
    miner.chipTemp = firstOf({stats.chipTemp, summary.chipTemp}, miner.chipTemp);
    miner.boardTemp = firstOf({stats.pcbTemp}, miner.boardTemp);
    if (stats.fans)
        miner.cooling = CoolingDto::fromRpmList(stats.fans);
    if (result.pools && result.pools->pools)
        miner.pools = result.pools->toMinerPools();
}

} // namespace cgminer_appliers
