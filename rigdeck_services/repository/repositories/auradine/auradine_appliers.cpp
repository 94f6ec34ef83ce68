/*
 * Copies the results of Auradine reads and commands into the miner record. Both entry points for
 * reads set the offline flag first and then share applyStatistics, which hands each part that
 * arrived to its own helper. A discovery writes firmware and model before the statistics, because
 * the temperature step fills those two only when they are still missing. A pool change is written
 * from what was sent, without a new read.
 */
#include "repository/repositories/auradine/auradine_appliers.h"

#include "models/miner/miner.h"

namespace {

// A rate of 0 is a value and is converted like any other; only an absent rate gives none.
// Normalizing may change the unit, so callers take the unit from the result.
std::optional<Hashrate> inMegaHashes(std::optional<double> rate)
{
    return rate ? std::optional(Hashrate{*rate, HrMeasureEnum::mHs}.toNormalized()) : std::nullopt;
}

void applySummary(const AuradineSummaryDto &summary, MinerFields &miner)
{
    if (const auto average = inMegaHashes(summary.mhsAv)) {
        miner.hashrate = average;
        miner.hashrateUnits = average->unit;
    }
    // The one-minute rate wins whenever it is present, even at 0; the five-minute one only fills
    // in for it. The record has a single unit field, and the average's unit takes precedence
    // there.
    if (const auto instant = inMegaHashes(summary.mhs1m ? summary.mhs1m : summary.mhs5m)) {
        miner.instantHashrate = instant;
        miner.hashrateUnits = miner.hashrate ? miner.hashrate->unit : instant->unit;
    }
    // The clamp keeps the count convertible: 2^40 seconds is about 1.1e18 microseconds, still
    // below the signed 64-bit limit of about 9.2e18. A negative value becomes 0.
    if (summary.elapsed)
        miner.uptime = std::chrono::seconds(std::clamp<qint64>(*summary.elapsed, 0, qint64(1) << 40));
    // Clamped before the cast, since 1,000,000,000 fits an int while the 64-bit input may not.
    if (summary.wattage)
        miner.power = int(std::clamp<qint64>(*summary.wattage, 0, 1'000'000'000));
    // The instant rate decides when there is one: an average of 95 with an instant rate of 0 gives
    // stopped. With neither rate the status stays as it was.
    if (const auto &rate = miner.instantHashrate ? miner.instantHashrate : miner.hashrate)
        miner.setMinerStatus(rate->hashrate > 0 ? MinerStateEnum::mining : MinerStateEnum::stopped);
}

void applyTemperature(const AuradineTemperatureResponseDto &temperature, MinerFields &miner)
{
    if (!miner.firmware && !temperature.status.empty())
        miner.firmware =
            FirmwareDto{.version = temperature.status.front().description, .installType = "nand"};
    if (!miner.model)
        miner.model = displayName(miner.type());
    miner.chipTemp = temperature.toChipTempRange();
    miner.boardTemp = temperature.toBoardTempRange();
}

// Everything of a statistics read but the offline marking.
void applyStatistics(const AuradineStatisticsResult &result, MinerFields &miner)
{
    if (result.summary)
        applySummary(*result.summary, miner);
    if (result.fans)
        miner.cooling = CoolingDto::fromFanList(*result.fans);
    if (result.temperature)
        applyTemperature(*result.temperature, miner);
}

} // namespace

namespace auradine_appliers {

void updateStatsApplier(const AuradineStatisticsResult &result, MinerFields &miner)
{
    miner.flags.setOffline(result.isEmpty());
    applyStatistics(result, miner);
}

// Calls applyStatistics and not updateStatsApplier, which would mark the device offline a second
// time for the same read.
void discoverApplier(const AuradineDiscoverResult &result, MinerFields &miner)
{
    miner.flags.setOffline(result.isEmpty());
    if (const auto &report = result.ipReport) {
        miner.firmware = FirmwareDto{.version = report->version, .installType = QStringLiteral("nand")};
        const QString name = displayName(miner.type());
        miner.model =
            (report->model ? name + QLatin1Char(' ') + *report->model : name) + QStringLiteral("#Stock");
        miner.mac = report->mac ? std::optional(report->mac->toUpper()) : std::nullopt;
        miner.serial = report->serialNo;
    } else {
        miner.model = QStringLiteral("Auradine#Stock");
    }
    // An answer with no entries empties the record's list; a missing answer leaves the old pools.
    if (result.pools) {
        std::vector<MinerPool> pools;
        for (const AuradinePoolEntryDto &pool : result.pools->entries)
            pools.push_back(pool.toMinerPool());
        miner.pools = std::move(pools);
    }
    applyStatistics(result, miner);
}

MinerRestartResult changePoolsApplier(const AuradinePoolConfigurationChangeDto &change, Miner &miner)
{
    std::vector<MinerPool> pools;
    for (const AuradinePoolChange &pool : change.pools)
        pools.push_back(pool.toMinerPool());
    miner.pools = std::move(pools);
    return {miner.shared_from_this(), MinerRestartResponse{.rebootRequired = false, .restartRequired = true}};
}

} // namespace auradine_appliers
