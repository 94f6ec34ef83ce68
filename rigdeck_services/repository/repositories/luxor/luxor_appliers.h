#pragma once

#include "repository/repositories/luxor/luxor_receivers.h"

class MinerFields;

// How a LuxOS read is written into the miner record, on the main thread. A field whose sources
// all gave nothing keeps its value.
namespace luxor_appliers {

// A refresh: the model (the version's type, else the configuration's model, else "Luxor", then
// "#Luxor") and the firmware, then the statistics.
void discoverApplier(const LuxorUpdateStatisticsResult &result, MinerFields &miner);
// The statistics; never the model nor the current hash rate.
void updateStatsApplier(const LuxorUpdateStatisticsResult &result, MinerFields &miner);

// What LuxOS and Braiins OS read alike from the statistics and the summary: the average rate and
// its unit (the statistics' first), the uptime (the summary's first) and the statistics' fans.
void applyRatesUptimeAndFans(const std::optional<CgminerCommonStatsDto> &stats,
                             const std::optional<CgminerCommonSummaryDto> &summary, MinerFields &miner);

// The temperatures of "temps" (LuxOS and Braiins OS alike): with entries, the ranges of their
// chip and board values, each absent without values; without, both as they were. Then a
// range still absent is taken from the statistics.
void applyTemperatures(const std::optional<std::vector<BraiinsLuxorTempDto>> &temps,
                       const std::optional<CgminerCommonStatsDto> &stats, MinerFields &miner);

} // namespace luxor_appliers
