/*
 * Writes what stock Antminers report into the miner record, along with the outcome of logins, pool
 * changes and firmware installs. A discovery stores the system information first and then runs the
 * ordinary statistics update, which covers the S-series and Z-series replies. The update also
 * stores the device's configuration in the record's cache, from which cachedConfig rebuilds it
 * later. Most parts that did not arrive leave their fields as they were.
 */
#include "repository/repositories/bitmain/bitmain_appliers.h"

#include "device_api/device_apis/bitmain/bitmain_api_session.h"
#include "device_api/device_apis/cgminer/cgminer_replies.h"
#include "exceptions/app_exception.h"
#include "models/miner/miner.h"

namespace {

// A value without a known unit is taken as GH/s.
Hashrate normalized(double value, std::optional<HrMeasureEnum> unit)
{
    return Hashrate{value, unit.value_or(HrMeasureEnum::gHs)}.toNormalized();
}

// A missing average counts as stopped, just like 0.
MinerStateEnum stateOf(std::optional<double> averageRate)
{
    return averageRate && *averageRate > 0 ? MinerStateEnum::mining : MinerStateEnum::stopped;
}

std::chrono::microseconds secondsOf(qint64 seconds)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::seconds(seconds));
}

// The range over the boards' ranges of one temperature list of each chain.
std::optional<TempRangeDto> boardsRange(const std::vector<AntminerSSeriesChainStats> &chains,
                                        std::optional<std::vector<int>> AntminerSSeriesChainStats::*values)
{
    // A chain without the chosen list still adds an empty entry, which leaves the joining of the
    // boards to fromList. The member pointer lets one loop serve both the chip and the board
    // temperatures.
    std::vector<std::optional<TempRangeDto>> boards;
    for (const auto &chain : chains)
        boards.push_back((chain.*values) ? TempRangeDto::fromIntList(*(chain.*values)) : std::nullopt);
    return TempRangeDto::fromList(boards);
}

void applySSeries(const AntminerSSeriesStatsDto &reply, MinerFields &miner)
{
    // An empty list changes nothing in the record, not even the status.
    if (reply.stats.empty())
        return;
    const AntminerSSeriesStatsFieldDto &stats = reply.stats.front();
    // The unit must be set before the two rates, which are converted with it. When the reply names
    // none, the record's earlier unit is used, and GH/s when there is none either.
    if (stats.rateUnit)
        miner.hashrateUnits = tryParseHrMeasure(*stats.rateUnit);
    if (stats.rateAvg)
        miner.hashrate = normalized(*stats.rateAvg, miner.hashrateUnits);
    if (stats.rate5s)
        miner.instantHashrate = normalized(*stats.rate5s, miner.hashrateUnits);
    miner.setMinerStatus(stateOf(stats.rateAvg));
    if (stats.elapsed)
        miner.uptime = secondsOf(*stats.elapsed);
    miner.cooling = CoolingDto::fromRpmList(stats.fan);
    // Unlike the rates and the uptime, both temperature ranges are cleared when the reply has no
    // chains.
    miner.chipTemp =
        stats.chain ? boardsRange(*stats.chain, &AntminerSSeriesChainStats::tempChip) : std::nullopt;
    miner.boardTemp =
        stats.chain ? boardsRange(*stats.chain, &AntminerSSeriesChainStats::tempPcb) : std::nullopt;
}

// The unit is worked out from the model, the average and the sum of the chains, so the model must
// already be in the record. An unknown model is passed as an empty string. A missing uptime clears
// the field, while a missing power reading keeps the old one.
void applyZSeries(const AntminerZSeriesStatsDto &stats, MinerFields &miner)
{
    miner.hashrateUnits =
        antminerAverageUnit(miner.model.value_or(QString()), stats.hashrateAvg, stats.chainRateSum);
    miner.hashrate = normalized(stats.hashrateAvg, miner.hashrateUnits);
    miner.setMinerStatus(stateOf(stats.hashrateAvg));
    miner.instantHashrate = normalized(stats.hashrate5s, miner.hashrateUnits);
    miner.uptime = stats.elapsed ? std::optional(secondsOf(*stats.elapsed)) : std::nullopt;
    miner.cooling = CoolingDto::fromRpmList(stats.fans);
    miner.chipTemp = stats.chipTemp;
    miner.boardTemp = stats.boardTemp;
    if (stats.totalConsumption)
        miner.power = stats.totalConsumption;
}

} // namespace

namespace bitmain_appliers {

// The session and the unlocked flag are stored before the check, so they stay in the record even
// when this throws.
void unlockApplier(const ApiSessionPtr &session, Miner &miner)
{
    miner.apiSession = session;
    miner.unlocked = session->unlocked();
    if (!sessionAs<BitmainApiSession>(session))
        throw AppException(QStringLiteral("error.repository.device_not_unlocked"));
}

void updateStatsApplier(const BitmainUpdateStatisticsResult &result, MinerFields &miner)
{
    // One answer of the four is enough to count as online; a locate signal that reads false is an
    // answer too.
    miner.flags.setOffline(!result.config && !result.sSeriesStats && !result.zSeriesStats && !result.blink);
    // Written without a check, so a read that gave no locate state clears the old one.
    miner.findMiner = result.blink;
    if (result.config) {
        std::vector<MinerPool> pools;
        for (const AntminerPoolDto &pool : result.config->pools)
            pools.push_back(pool.toMinerPool());
        miner.pools = std::move(pools);
        // The JSON must be an object, as get_ref throws for any other kind. The named local lets
        // its map be moved into the cache instead of copied.
        Json config = result.config->toReadJson();
        miner.cache = std::move(config.get_ref<Json::object_t &>());
    }
    if (result.sSeriesStats)
        applySSeries(*result.sSeriesStats, miner);
    if (result.zSeriesStats)
        applyZSeries(*result.zSeriesStats, miner);
}

// With no system information a known model is kept, and the generic name is used only when there
// is none. The platform is replaced only when the miner type was read.
void discoverApplier(const BitmainDiscoverResult &result, MinerFields &miner)
{
    if (result.systemInfo) {
        miner.model = result.systemInfo->minertype + QStringLiteral("#Stock");
        miner.mac = result.systemInfo->macaddr;
        miner.firmware = FirmwareDto::fromAntminerVersion(result.systemInfo->systemFilesystemVersion);
        miner.host = result.systemInfo->hostname;
    } else if (!miner.model) {
        miner.model = QStringLiteral("Antminer#Stock");
    }
    updateStatsApplier(result, miner);
    if (result.minerType)
        miner.platform = result.minerType->platform();
}

// Rebuilds the configuration from a copy of the cache, so the record is not changed. A cache that
// cannot be parsed gives none, the same as no cache, and callers need to handle only that one
// case.
std::optional<AntminerConfDto> cachedConfig(const MinerFields &miner)
{
    if (!miner.cache)
        return std::nullopt;
    try {
        return AntminerConfDto::fromJson(Json(*miner.cache));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// The response comes from the caller and is passed on unchanged. The miner must be owned by a
// shared_ptr, because the result holds a shared pointer to it.
MinerRestartResult changePoolsApplier(const AntminerConfDto &written, MinerRestartResponse response,
                                      Miner &miner)
{
    std::vector<MinerPool> pools;
    for (const AntminerPoolDto &pool : written.pools)
        pools.push_back(pool.toMinerPool());
    miner.pools = std::move(pools);
    return {miner.shared_from_this(), response};
}

// Gives the default restart response with the miner, while the plain install below only sets the
// flag.
MinerRestartResult updateStockFirmwareApplier(Miner &miner)
{
    miner.flags.rescan = true;
    return {miner.shared_from_this(), MinerRestartResponse{}};
}

void installFirmwareApplier(MinerFields &miner)
{
    miner.flags.rescan = true;
}

} // namespace bitmain_appliers
