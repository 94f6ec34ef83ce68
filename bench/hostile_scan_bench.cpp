// A scan with default settings of a farm where some hosts are hostile: 1,000 emulated devices
// of mixed families (20 ms reply latency) and 20 hosts that answer without end or without pace
// (an endless body, a 2 GiB Content-Length, an endless header, a 2^63-byte chunk, endless
// "100 Continue", one byte a second). Each scan runs in a process of its own, so that its peak
// memory is its own: the same scan without the hostile hosts is the reference. Figures: the
// memory the hostile hosts add, the scan time over the longest limit one host may cost, and the
// good devices found.

#include "bench_figures.h"
#include "hostile_farm.h"
#include "services/miner_discoverer/miner_probe.h"

namespace {

constexpr int hostileCount = 20;
constexpr int runs = 3;
const hostile_farm::Addresses addresses{DeviceIpAddress::fromAddress(QStringLiteral("127.86.0.1")),
                                        DeviceIpAddress::fromAddress(QStringLiteral("127.86.8.1"))};

constexpr auto hostileModes = std::to_array<const char *>(
    {"endless-body", "huge-content-length", "endless-header", "huge-chunk", "trickle", "endless-continue"});

std::vector<Json> hostileHosts()
{
    std::vector<Json> hosts;
    for (int i = 0; i < hostileCount; ++i)
        hosts.push_back({{"family", hostile_farm::families[i % hostile_farm::families.size()]},
                         {"misbehaviour", hostileModes[i % hostileModes.size()]}});
    return hosts;
}

// The longest one host may cost a scan with these settings: its request deadline (the three
// time-outs added), or the pool's time-out of a probe when that is shorter.
double slowestLimitSeconds(const AppSettings &settings)
{
    const auto client = MinerProbe::createClient(Farm(QStringLiteral("bench"), {}), settings);
    const auto &timeouts = client.timeouts();
    const auto deadline = *timeouts.connectTimeout + *timeouts.sendTimeout + *timeouts.receiveTimeout;
    return std::chrono::duration<double>(
               std::min<std::chrono::milliseconds>(deadline, MinerProbe::taskTimeout))
        .count();
}

hostile_farm::ChildOutcome runChild(bool withHostile)
{
    if (const auto outcome = hostile_farm::runChild(withHostile))
        return *outcome;
    throw std::runtime_error("a scan process failed");
}

} // namespace

int measure()
{
    const double slowest = slowestLimitSeconds(AppSettings::defaults());
    std::vector<double> extraMemory, timeRatio;
    int fewestFound = hostile_farm::goodCount;
    for (int run = 0; run < runs; ++run) {
        const auto good = runChild(false);
        const auto all = runChild(true);
        extraMemory.push_back(all.peakMiB - good.peakMiB);
        timeRatio.push_back(all.seconds / slowest);
        fewestFound = std::min({fewestFound, good.found, all.found});
        std::fprintf(stderr,
                     "hostile_scan_bench: run %d: %.1f s (without the hostile hosts %.1f s), peak %.0f MiB "
                     "(%.0f MiB), %d devices found; a host may cost at most %.0f s\n",
                     run + 1, all.seconds, good.seconds, all.peakMiB, good.peakMiB, all.found, slowest);
    }
    printFigure("hostile_scan_extra_memory", emulated_scan::median(extraMemory), "MiB", 64);
    printFigure("hostile_scan_time_over_slowest_timeout", emulated_scan::median(timeRatio), "x", 1.1);
    printFigureAtLeast("hostile_scan_good_devices_found", fewestFound, "devices", hostile_farm::goodCount);
    return 0;
}

int main(int argc, char **argv)
{
    return hostile_farm::run(argc, argv, {"hostile_scan_bench", addresses, hostileHosts()}, measure);
}
