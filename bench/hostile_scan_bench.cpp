// A scan with default settings of a farm where some hosts are hostile: 1,000 emulated devices
// of mixed families (20 ms reply latency) and 20 hosts that answer without end or without pace
// (an endless body, a 2 GiB Content-Length, an endless header, a 2^63-byte chunk, endless
// "100 Continue", one byte a second). Each scan runs in a process of its own, so that its peak
// memory is its own: the same scan without the hostile hosts is the reference. Figures: the
// memory the hostile hosts add, the scan time over the longest limit one host may cost, and the
// good devices found.

#include "bench_figures.h"
#include "emulated_scan.h"
#include "emulator_process.h"
#include "models/settings/app_settings.h"
#include "services/isolate_service/isolate_service.h"
#include "services/miner_discoverer/miner_probe.h"

#include <QCoreApplication>
#include <QProcess>
#include <array>
#include <cstdio>

namespace {

constexpr int goodCount = 1000;
constexpr int hostileCount = 20;
constexpr int runs = 3;
const auto firstGood = DeviceIpAddress::fromAddress(QStringLiteral("127.86.0.1"));
const auto firstHostile = DeviceIpAddress::fromAddress(QStringLiteral("127.86.8.1"));

constexpr auto families = std::to_array<const char *>(
    {"antminer", "whatsminer", "avalon", "luxos", "braiins", "auradine", "kelvo"});
constexpr auto hostileModes = std::to_array<const char *>(
    {"endless-body", "huge-content-length", "endless-header", "huge-chunk", "trickle", "endless-continue"});

DeviceIpAddress after(const DeviceIpAddress &first, int offset)
{
    return DeviceIpAddress::fromIpCode(first.ipCode() + offset);
}

QString writeFleet(const QTemporaryDir &folder)
{
    Json devices = Json::array();
    for (int i = 0; i < goodCount; ++i)
        devices.push_back({{"family", families[i % families.size()]},
                           {"first", after(firstGood, i).toString()},
                           {"latency", "20ms"}});
    for (int i = 0; i < hostileCount; ++i)
        devices.push_back({{"family", families[i % families.size()]},
                           {"first", after(firstHostile, i).toString()},
                           {"misbehaviour", hostileModes[i % hostileModes.size()]}});
    return emulated_scan::writeFleet(folder, devices);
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

// The child's side: one scan, with or without the hostile hosts; prints its outcome.
int scanOnce(bool withHostile)
{
    QList<IpAddressRange> ranges{IpAddressRange(firstGood, after(firstGood, goodCount - 1))};
    if (withHostile)
        ranges << IpAddressRange(firstHostile, after(firstHostile, hostileCount - 1));
    IsolateService::initialize(SettingsService::initialize(AppSettings::defaults()));
    MinersTaskService::initialize();
    const auto outcome = emulated_scan::scan(Farm(QStringLiteral("bench"), ranges));
    MinersTaskService::dispose();
    IsolateService::dispose();
    SettingsService::dispose();
    std::printf("outcome %f %f %d\n", outcome.seconds, emulated_scan::peakMemoryMiB(),
                outcome.stored + outcome.probedOnly);
    return 0;
}

struct ChildOutcome {
    double seconds;
    double peakMiB;
    int found;
};

ChildOutcome runChild(bool withHostile)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--scan"), withHostile ? QStringLiteral("all") : QStringLiteral("good")});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        throw std::runtime_error("a scan process failed");
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 4 && words[0] == "outcome")
            return {words[1].toDouble(), words[2].toDouble(), words[3].toInt()};
    }
    throw std::runtime_error("a scan process said nothing");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--scan")
        return scanOnce(QByteArray(argv[2]) == "all");

    QTemporaryDir folder;
    testing_support::EmulatorProcess emulator;
    if (!emulator.start({"--fleet", writeFleet(folder)})) {
        std::fprintf(stderr, "hostile_scan_bench: the emulator did not start: %s\n",
                     qPrintable(emulator.errorOutput()));
        return 1;
    }
    const double slowest = slowestLimitSeconds(AppSettings::defaults());
    std::vector<double> extraMemory, timeRatio;
    int fewestFound = goodCount;
    for (int run = 0; run < runs; ++run) {
        const ChildOutcome good = runChild(false);
        const ChildOutcome all = runChild(true);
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
    printFigureAtLeast("hostile_scan_good_devices_found", fewestFound, "devices", goodCount);
    return 0;
}
