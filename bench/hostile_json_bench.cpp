// A scan with default settings of a farm where some hosts answer with JSON bombs: 1,000 emulated
// devices of mixed families (20 ms reply latency) beside hosts that send, in place of every JSON
// reply, valid JSON nested 1,000 to 400,000 levels deep or an unclosed run of "[" of up to 8 MiB,
// one such host of every family the emulator serves for each bomb, over HTTP and over the
// cgminer port alike (the families whose statistics come in no JSON reply, WhatsMiner's HTML and
// Avalon's JSONP pages, are read whole beside their bombs). Each scan runs in a process of its own, so that its peak memory is its
// own: the same scan without the bombs is the reference. Figures: the memory the bombs add, the
// scans that crashed, and the good devices found.

#include "bench_figures.h"
#include "hostile_farm.h"

#include <limits>

namespace {

constexpr int runs = 3;
const hostile_farm::Addresses addresses{DeviceIpAddress::fromAddress(QStringLiteral("127.87.0.1")),
                                        DeviceIpAddress::fromAddress(QStringLiteral("127.87.8.1"))};

struct Bomb {
    const char *misbehaviour;
    int size; // levels, or bytes of a bracket run
};
constexpr auto bombs = std::to_array<Bomb>({{"deep-json", 1'000},
                                            {"deep-json", 10'000},
                                            {"deep-json", 100'000},
                                            {"deep-json", 400'000},
                                            {"bracket-run", 64 * 1024},
                                            {"bracket-run", 1024 * 1024},
                                            {"bracket-run", 8 * 1024 * 1024}});
std::vector<Json> hostileHosts()
{
    std::vector<Json> hosts;
    for (const Bomb &bomb : bombs)
        for (const char *family : hostile_farm::families)
            hosts.push_back({{"family", family}, {"misbehaviour", bomb.misbehaviour}, {"size", bomb.size}});
    return hosts;
}

} // namespace

int measure()
{
    std::vector<double> extraMemory;
    int crashes = 0;
    int fewestFound = hostile_farm::goodCount;
    for (int run = 0; run < runs; ++run) {
        const auto good = hostile_farm::runChild(false);
        if (!good) {
            std::fprintf(stderr, "hostile_json_bench: the scan without the bombs failed\n");
            return 1;
        }
        const auto all = hostile_farm::runChild(true);
        if (!all) {
            ++crashes;
            std::fprintf(stderr, "hostile_json_bench: run %d: the scan with the bombs crashed\n", run + 1);
            continue;
        }
        extraMemory.push_back(all->peakMiB - good->peakMiB);
        fewestFound = std::min({fewestFound, good->found, all->found});
        std::fprintf(
            stderr,
            "hostile_json_bench: run %d: %.1f s (without the bombs %.1f s), peak %.0f MiB (%.0f MiB), "
            "%d good devices found\n",
            run + 1, all->seconds, good->seconds, all->peakMiB, good->peakMiB, all->found);
    }
    printFigure("hostile_json_extra_memory",
                extraMemory.empty() ? std::numeric_limits<double>::infinity()
                                    : emulated_scan::median(extraMemory),
                "MiB", 64);
    printFigure("hostile_json_crashes", crashes, "", 0);
    printFigureAtLeast("hostile_json_good_devices_found", crashes == runs ? 0 : fewestFound, "devices",
                       hostile_farm::goodCount);
    return 0;
}

int main(int argc, char **argv)
{
    return hostile_farm::run(argc, argv, {"hostile_json_bench", addresses, hostileHosts()}, measure);
}
