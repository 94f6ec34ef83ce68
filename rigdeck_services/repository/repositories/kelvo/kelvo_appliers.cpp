/*
 * Writes the replies of a Kelvo device into the miner record, translating its state texts, units
 * and pool types on the way. A full read goes from device information through factory data and
 * settings to the statistics, and later steps rely on earlier ones: the unit is needed for the
 * hash rates, and the settings' pools supply the passwords the summary lacks. Commands for pools,
 * settings and locating the device write their outcome directly.
 */
#include "repository/repositories/kelvo/kelvo_appliers.h"

#include "dto/kelvo/kelvo_fan_dto_list_extensions.h"
#include "models/miner/miner.h"

#include <QDateTime>
#include <QStringList>
#include <array>
#include <cmath>

namespace {

// The record states in the order of the device's miner state texts.
constexpr auto minerStates = std::to_array<MinerStateEnum>({
    MinerStateEnum::mining,
    MinerStateEnum::initializing,
    MinerStateEnum::starting,
    MinerStateEnum::autoTuning,
    MinerStateEnum::restarting,
    MinerStateEnum::shuttingDown,
    MinerStateEnum::stopped,
    MinerStateEnum::failure,
});
// The device's state is turned into a position in this table, so a text added without an entry
// stops the build. The check covers the count only; entries in the wrong order would still
// compile.
static_assert(minerStates.size() == KelvoMinerStateDto::texts.size());

// The chain states in the order of the device's chain state texts.
constexpr auto chainStates = std::to_array<ChainStateEnum>({
    ChainStateEnum::initializing,
    ChainStateEnum::mining,
    ChainStateEnum::stopped,
    ChainStateEnum::failure,
    ChainStateEnum::disconnected,
    ChainStateEnum::disabled,
    ChainStateEnum::unknown,
});
// Guards the lookup by index in updateSummaryFields in the same way.
static_assert(chainStates.size() == KelvoChainStateDto::texts.size());

// Hash-rate units in the order of the device's unit texts ("GH/s", "MH/s").
constexpr auto hashrateUnits = std::to_array<HrMeasureEnum>({HrMeasureEnum::gHs, HrMeasureEnum::mHs});
// Position 0 is GH/s and position 1 is MH/s, as updateInfoFields looks them up.
static_assert(hashrateUnits.size() == KelvoHrMeasureDto::texts.size());

TempRangeDto toTempRange(const KelvoTempRangeDto &range)
{
    return {.max = int(range.max), .min = int(range.min)};
}

// Takes the first of two readings and gives it the record's unit, or GH/s when the record has
// none: 13500 without a unit is read as 13500 GH/s before normalizing. With neither reading the
// result is empty, and the callers keep the old rate.
std::optional<Hashrate> hashrateOf(std::optional<double> value, std::optional<double> fallback,
                                   const Miner &miner)
{
    const auto chosen = value ? value : fallback;
    if (!chosen)
        return std::nullopt;
    return Hashrate{*chosen, miner.hashrateUnits.value_or(HrMeasureEnum::gHs)}.toNormalized();
}

MinerPool toMinerPool(const KelvoPoolDto &pool)
{
    return {.url = pool.url, .worker = pool.user, .password = pool.pass};
}

std::vector<MinerPool> toMinerPools(const std::vector<KelvoPoolDto> &pools)
{
    std::vector<MinerPool> converted;
    for (const auto &pool : pools)
        converted.push_back(toMinerPool(pool));
    return converted;
}

// Missing hash rates keep their earlier values, but power does not: it takes the consumption, else
// the usage cut to whole watts (3250.9 becomes 3250), else it is cleared.
void updateSummaryFields(const KelvoAntmMinerStatsDto &s, Miner &miner)
{
    if (!miner.model)
        miner.model = s.minerType;
    // The state time is a variant, so the visit converts whichever number type it holds.
    const qint64 uptime = std::visit([](auto value) { return qint64(value); }, s.minerStatus.minerStateTime);
    miner.uptime = std::chrono::seconds(uptime);
    if (auto hashrate = hashrateOf(s.hrAverage, s.averageHashrate, miner))
        miner.hashrate = hashrate;
    if (auto hashrate = hashrateOf(s.hrRealtime, s.instantHashrate, miner))
        miner.instantHashrate = hashrate;

    std::vector<ChainStateEnum> states;
    std::vector<std::optional<TempRangeDto>> chipRanges;
    std::vector<std::optional<TempRangeDto>> boardRanges;
    for (const auto &chain : s.chains) {
        // The state's index selects the entry, which is why chainStates must follow the order of
        // the device's texts.
        states.push_back(chainStates[chain.status.state.index()]);
        chipRanges.push_back(toTempRange(chain.chipTemp));
        // A chain without a board reading still adds an empty entry, so the list keeps one place
        // per chain.
        boardRanges.push_back(chain.pcbTemp ? std::optional(toTempRange(*chain.pcbTemp)) : std::nullopt);
    }
    miner.chainState = states;
    if (s.powerConsumption)
        miner.power = int(*s.powerConsumption);
    else if (s.powerUsage)
        miner.power = int(std::trunc(*s.powerUsage));
    else
        miner.power.reset();
    // The ranges of the chains are preferred; the summary's own range is used when they yield
    // none.
    const auto chip = TempRangeDto::fromList(chipRanges);
    miner.chipTemp = chip ? chip : toTempRange(s.chipTemp);
    const auto board = TempRangeDto::fromList(boardRanges);
    miner.boardTemp = board ? board : toTempRange(s.pcbTemp);
    miner.cooling = CoolingDto::fromKelvoSummary(s.cooling);

    // The summary gives no passwords: a pool it reports as the record holds it (same place, URL
    // and worker) keeps the password the settings document gave, so that the pool dialog of the
    // device starts from the device's own password.
    const auto knownPassword = [&miner](std::size_t index, const QString &url, const QString &worker) {
        // A place beyond the record's pools, or a record without pools, gives an empty password.
        if (!miner.pools || index >= miner.pools->size())
            return QString();
        const MinerPool &known = (*miner.pools)[index];
        return known.url == url && known.worker == worker ? known.password : QString();
    };
    std::vector<MinerPool> pools;
    // Only user pools are added to the list, so its size is the place to compare with the record.
    // In the order UserPool, DevFee, UserPool, the second user pool is compared with known pool 1,
    // not 2.
    for (const auto &pool : s.pools) {
        if (pool.poolType == KelvoPoolTypeDto::member("UserPool"))
            pools.push_back({.url = pool.url,
                             .worker = pool.user,
                             .password = knownPassword(pools.size(), pool.url, pool.user)});
        else if (pool.poolType == KelvoPoolTypeDto::member("HotelFee"))
            miner.hotelFee =
                MinerHotelFee{.url = pool.url, .worker = pool.user, .percent = 0, .isEnabled = true};
        else if (pool.poolType == KelvoPoolTypeDto::member("DevFee"))
            miner.devFeeOnline = pool.status != KelvoPoolStatusDto::member("offline");
    }
    miner.devFeePercent = s.devfeePercent;
    // Assigned last, since knownPassword reads the old pools of the record throughout the loop.
    miner.pools = std::move(pools);
}

void updateStatusFields(const KelvoStatusPaneDto &status, Miner &miner)
{
    miner.unlocked = status.unlocked;
    miner.findMiner = status.findMiner;
    // The index of the reported state selects the record's state from minerStates.
    miner.setMinerStatus(minerStates[status.minerState.index()]);
    miner.minerStatusDescription = status.description;
}

// The preset limits of an enabled switcher; none for a disabled one.
void updatePresetLimits(const std::optional<KelvoPresetSwitcherRawDto> &switcher, Miner &miner)
{
    // Only a switcher that is present and explicitly enabled counts; otherwise both limits are
    // cleared.
    const bool enabled = switcher && switcher->enabled == true;
    miner.topPreset = enabled ? switcher->topPreset : std::nullopt;
    miner.minPreset = enabled ? switcher->minPreset : std::nullopt;
}

// A reply without a current preset clears the one in the record.
void updatePerfSummaryFields(const KelvoPerfSummaryDto &perf, Miner &miner)
{
    miner.currentPreset = perf.currentPreset ? std::optional(perf.currentPreset->name) : std::nullopt;
    updatePresetLimits(perf.presetSwitcher, miner);
}

// Runs before the statistics in a full read, because the unit set here decides how their hash
// rates are read. A reply without a unit clears it, and hashrateOf then falls back to GH/s.
void updateInfoFields(const KelvoInfoJsonDto &info, Miner &miner)
{
    miner.model = info.miner;
    miner.serial = info.serial;
    miner.mac = info.system ? std::optional(info.system->networkStatus.mac) : std::nullopt;
    miner.hashrateUnits =
        info.hrMeasure ? std::optional(hashrateUnits[info.hrMeasure->index()]) : std::nullopt;
    miner.platform = info.platform ? std::optional(info.platform->value()) : std::nullopt;
    // A build time that is not an ISO date gives an invalid QDateTime, which is stored as no date
    // at all.
    const QDateTime created = QDateTime::fromString(info.buildTime, Qt::ISODateWithMs);
    miner.firmware = FirmwareDto{
        .version = info.fwVersion,
        .name = info.buildName,
        .installType = info.installType ? std::optional(info.installType->value()) : std::nullopt,
        .created = created.isValid() ? std::optional(created) : std::nullopt,
    };
    miner.modelCode = info.model ? info.model : info.minerModel;
}

// Boards are joined in the order reported: serials A1 and A2 become "A1, A2", and no boards give
// an empty text.
void updateFactoryInfoFields(const KelvoFactoryInfoReplyDto &factory, Miner &miner)
{
    miner.hasPics = factory.hasPics;
    miner.psuModel = factory.psuModel;
    miner.psuSerial = factory.psuSerial;
    QStringList serials;
    QStringList models;
    for (const auto &board : factory.chains) {
        serials << board.serial;
        models << board.boardModel;
    }
    miner.chainSerials = serials.join(QStringLiteral(", "));
    miner.chainModels = models.join(QStringLiteral(", "));
}

void updateSettingsFields(const std::optional<KelvoViewConfigDto> &settings, Miner &miner)
{
    // Missing settings replace the stored document with an empty one, while host, preset and pools
    // keep their values.
    miner.settings = settings ? FamilyDocument::holding(*settings) : FamilyDocument();
    if (!settings)
        return;
    miner.host = settings->network.hostname;
    const auto &overclock = settings->miner.overclock;
    miner.minerPreset = overclock ? overclock->preset : std::nullopt;
    // A disabled switcher changes nothing here; a performance summary applied afterwards has the
    // last word on the limits.
    if (overclock && overclock->presetSwitcher && overclock->presetSwitcher->enabled == true)
        updatePresetLimits(overclock->presetSwitcher, miner);
    // These pools carry passwords, which the summary step can then keep for matching pools.
    miner.pools = toMinerPools(settings->miner.pools);
}

} // namespace

namespace kelvo_appliers {

void findMinerApplier(const IsEnabledParam &param, Miner &miner)
{
    miner.findMiner = param.on;
}

// Raises the rescan flag because the saved configuration may have changed what the record shows.
// shared_from_this requires the miner to be owned by a shared pointer already.
MinerRestartResult restartResultApplier(const KelvoSaveConfigResultDto &result, Miner &miner)
{
    miner.flags.rescan = true;
    return {miner.shared_from_this(), MinerRestartResponse{.rebootRequired = result.rebootRequired,
                                                           .restartRequired = result.restartRequired}};
}

// The record takes the pools that were passed in, passwords included, without waiting for a new
// read.
MinerRestartResult changePoolsApplier(const std::vector<KelvoPoolDto> &poolSlots,
                                      const MinerRestartResponse &response, Miner &miner)
{
    miner.pools = toMinerPools(poolSlots);
    return {miner.shared_from_this(), response};
}

// Offline means that all three replies are missing; any one of them keeps the device online, and
// each missing part leaves its fields alone.
void updateStatsApplier(const KelvoUpdateStatisticsResult &result, Miner &miner)
{
    miner.flags.setOffline(!result.summary && !result.status && !result.perfSummary);
    if (result.summary && result.summary->miner)
        updateSummaryFields(*result.summary->miner, miner);
    if (result.status)
        updateStatusFields(*result.status, miner);
    if (result.perfSummary)
        updatePerfSummaryFields(*result.perfSummary, miner);
}

void discoverApplier(const KelvoDiscoverResult &result, Miner &miner)
{
    if (result.info)
        updateInfoFields(*result.info, miner);
    if (result.factoryInfo)
        updateFactoryInfoFields(*result.factoryInfo, miner);
    // Called even without settings, so that an outdated document is dropped. It has to come before
    // the statistics, whose pools take their passwords from the ones set here.
    updateSettingsFields(result.settings, miner);
    updateStatsApplier(result, miner);
}

} // namespace kelvo_appliers
