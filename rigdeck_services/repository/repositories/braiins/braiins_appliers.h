#pragma once

#include "repository/repositories/braiins/braiins_receivers.h"

class MinerFields;

// How a Braiins OS read is written into the miner record, on the main thread. A field whose
// sources all gave nothing keeps its value; the state and the current hash rate are never set.
namespace braiins_appliers {

// A refresh: the model (the device details' model, else "Braiins", then "#Braiins") and the
// firmware ("BraiinsOS"), then the statistics.
void discoverApplier(const BraiinsUpdateStatisticsResult &result, MinerFields &miner);
// The statistics.
void updateStatsApplier(const BraiinsUpdateStatisticsResult &result, MinerFields &miner);

} // namespace braiins_appliers
