/*
 * Writes the parts of a LuxOS read into the miner record. A refresh sets model and firmware first
 * and then runs the same statistics step as a periodic read, which picks up the firmware version
 * left there. That step marks the device offline when no part answered, and hands rates and
 * temperatures to two helpers that choose between sources field by field.
 */
#include "repository/repositories/luxor/luxor_appliers.h"

#include "models/miner/miner_fields.h"

namespace {

const QString luxorTag = QStringLiteral("Luxor");

// The member pointer selects the chip or the board value, so one walk serves both. Entries without
// a value are skipped, while a reading of 0 counts; fractions are cut off, so 64.9 becomes 64.
std::optional<TempRangeDto> rangeOf(const std::vector<BraiinsLuxorTempDto> &temps,
                                    std::optional<double> BraiinsLuxorTempDto::*sensor)
{
    std::vector<int> values;
    for (const BraiinsLuxorTempDto &entry : temps)
        if (const auto value = entry.*sensor)
            values.push_back(static_cast<int>(*value));
    return TempRangeDto::fromIntList(values);
}

} // namespace

namespace luxor_appliers {

void discoverApplier(const LuxorUpdateStatisticsResult &result, MinerFields &miner)
{
    QString model = luxorTag;
    if (result.version)
        model = result.version->type;
    else if (result.config)
        model = result.config->model;
    // A version type "X1" gives "X1#Luxor"; with neither version nor configuration the result is
    // "Luxor#Luxor".
    miner.model = model + u'#' + luxorTag;
    // Must come before updateStatsApplier(), which keeps this version as its fallback when the
    // read brought none.
    miner.firmware = FirmwareDto{.version = QStringLiteral("LuxorOS")};
    updateStatsApplier(result, miner);
}

void updateStatsApplier(const LuxorUpdateStatisticsResult &result, MinerFields &miner)
{
    miner.flags.setOffline(result.isEmpty());
    // The whole firmware record is replaced, so the known version is carried over by hand; a
    // statistics read does not ask for it.
    miner.firmware = FirmwareDto{
        .version = result.version ? std::optional(result.version->miner)
                                  : (miner.firmware ? miner.firmware->version : std::nullopt),
        .installType = QStringLiteral("nand"),
    };
    if (result.config) {
        miner.mac = result.config->macAddr.toUpper();
        miner.host = result.config->hostname;
    }
    applyRatesUptimeAndFans(result.stats, result.summary, miner);
    if (result.power)
        miner.power = static_cast<int>(result.power->watts);
    applyTemperatures(result.temps, result.stats, miner);
    if (result.pools && result.pools->pools)
        miner.pools = result.pools->toMinerPools();
}

void applyRatesUptimeAndFans(const std::optional<CgminerCommonStatsDto> &stats,
                             const std::optional<CgminerCommonSummaryDto> &summary, MinerFields &miner)
{
    // An absent reply becomes an empty one, so the choices below can test single fields without
    // first asking whether the reply came.
    const auto statistics = stats.value_or(CgminerCommonStatsDto{});
    const auto totals = summary.value_or(CgminerCommonSummaryDto{});
    if (const auto average = statistics.hashrateAvg ? statistics.hashrateAvg : totals.hashrateAvg)
        miner.hashrate = average;
    if (const auto units = statistics.hashrateUnits ? statistics.hashrateUnits : totals.hashrateUnits)
        miner.hashrateUnits = units;
    if (const auto elapsed = totals.elapsed ? totals.elapsed : statistics.elapsed)
        miner.uptime = std::chrono::duration_cast<std::chrono::microseconds>(*elapsed);
    if (statistics.fans)
        miner.cooling = CoolingDto::fromRpmList(statistics.fans);
}

void applyTemperatures(const std::optional<std::vector<BraiinsLuxorTempDto>> &temps,
                       const std::optional<CgminerCommonStatsDto> &stats, MinerFields &miner)
{
    // An empty list is treated like no reply, so it does not clear the ranges already known.
    if (temps && !temps->empty()) {
        miner.chipTemp = rangeOf(*temps, &BraiinsLuxorTempDto::chip);
        miner.boardTemp = rangeOf(*temps, &BraiinsLuxorTempDto::board);
    }
    if (!miner.chipTemp && stats)
        miner.chipTemp = stats->chipTemp;
    if (!miner.boardTemp && stats)
        miner.boardTemp = stats->pcbTemp;
}

} // namespace luxor_appliers
