/*
 * Writes one Braiins OS read into the miner record. A refresh sets the model and firmware and then
 * takes the same path as a plain statistics read. Rates, uptime, fans and temperatures go through
 * the Luxor appliers, while power and pools are handled here.
 */
#include "repository/repositories/braiins/braiins_appliers.h"

#include "models/miner/miner_fields.h"
#include "repository/repositories/luxor/luxor_appliers.h"

namespace {

const QString braiinsTag = QStringLiteral("Braiins");

// The tuner's estimate of the whole device, else of its chains, in whole watts.
std::optional<int> powerOf(const std::optional<BraiinsTunerStatusDto> &tuner)
{
    if (!tuner)
        return std::nullopt;
    // The chains' estimate is used only when the one for the whole device is absent. The cast
    // below cuts the fraction off: 1234.9 becomes 1234.
    const auto &estimate = tuner->approximateMinerPowerConsumption ? tuner->approximateMinerPowerConsumption
                                                                   : tuner->approximateChainPowerConsumption;
    return estimate ? std::optional(static_cast<int>(estimate->get<double>())) : std::nullopt;
}

} // namespace

namespace braiins_appliers {

void discoverApplier(const BraiinsUpdateStatisticsResult &result, MinerFields &miner)
{
    miner.model = (result.devDetails ? result.devDetails->model : braiinsTag) + u'#' + braiinsTag;
    miner.firmware =
        FirmwareDto{.version = QStringLiteral("BraiinsOS"), .installType = QStringLiteral("nand")};
    updateStatsApplier(result, miner);
}

void updateStatsApplier(const BraiinsUpdateStatisticsResult &result, MinerFields &miner)
{
    // Set on each read, so a single answered part is enough to clear the offline flag again.
    miner.flags.setOffline(result.isEmpty());
    luxor_appliers::applyRatesUptimeAndFans(result.stats, result.summary, miner);
    // The fans' own command knows them better than the statistics.
    if (result.fanSpeeds)
        miner.cooling = CoolingDto::fromRpmList(result.fanSpeeds);
    luxor_appliers::applyTemperatures(result.temps, result.stats, miner);
    // A plain statistics read does not ask for pools, so the ones from the last refresh stay in
    // place.
    if (result.pools && result.pools->pools)
        miner.pools = result.pools->toMinerPools();
    if (const auto power = powerOf(result.tunerStatus))
        miner.power = power;
}

} // namespace braiins_appliers
