#pragma once

#include <array>

class Miner;

// What a read of a simulated device writes into its record, on the main thread. The values
// are drawn from fixed tables of models, hash rates and powers; a simulated device's state
// lives in its record only.
namespace mock_appliers {

struct ModelRow {
    const char *model;
    double gigaHashrate;
    int watts;
};
// Models with the hash rate (GH/s) and power (W) their readings vary around; a model outside
// the table reads as the first row.
inline constexpr auto models = std::to_array<ModelRow>({
    {"Mock Test 1", 150000, 2700},
    {"Simulation mock", 130000, 2500},
    {"Mock SM 19", 9, 2800},
    {"Mock SM 21", 12, 3000},
});

// A simulated login always succeeds.
void unlockApplier(Miner &miner);
// A full read: identity values the record lacks (model, MAC, serial, pools), the firmware,
// then the statistics.
void discoverApplier(Miner &miner);
// The statistics; the uptime grows by 15 s per read.
void updateStatsApplier(Miner &miner);

} // namespace mock_appliers
