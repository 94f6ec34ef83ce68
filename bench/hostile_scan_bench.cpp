// A scan with default settings of a farm where some hosts are hostile: 1,000 emulated devices
// of mixed families (20 ms reply latency) and 20 hosts that answer without end or without pace
// (an endless body, a 2 GiB Content-Length, an endless header, a 2^63-byte chunk, endless
// "100 Continue", one byte a second). Each scan runs in a process of its own, so that its peak
// memory is its own: the same scan without the hostile hosts is the reference. Figures: the
// memory the hostile hosts add, the scan time over the longest limit one host may cost, and the
// good devices found.
//
// Then a scan of a group with time-outs of 1 s each whose devices, two of each family, trickle
// every reply a byte each 5 ms: each request within its time-outs, so only the devices' time
// budget bounds their discoveries. Figure: that scan's time over the budget.

#include "bench_figures.h"
#include "emulated_scan.h"
#include "emulator_process.h"
#include "models/settings/app_settings.h"
#include "services/isolate_service/isolate_service.h"
#include "services/miner_discoverer/miner_discoverer.h"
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
constexpr int tricklingCount = 14;
const auto firstTrickling = DeviceIpAddress::fromAddress(QStringLiteral("127.86.9.1"));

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
    for (int i = 0; i < tricklingCount; ++i)
        devices.push_back({{"family", families[i % families.size()]},
                           {"first", after(firstTrickling, i).toString()},
                           {"misbehaviour", "trickle"},
                           {"trickle-every", "5ms"}});
    return emulated_scan::writeFleet(folder, devices);
}

// The trickling devices' group: time-outs of 1 s each.
Farm tricklingGroup()
{
    return Farm(QStringLiteral("trickling"),
                {IpAddressRange(firstTrickling, after(firstTrickling, tricklingCount - 1))},
                {.timeoutSettings = NetworkTimeoutSettings{
                     .detectConnection = 1.0, .updateConnection = 1.0, .send = 1.0, .receive = 1.0}});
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

// The child's side: one scan, of the good devices, with the hostile hosts too, or of the
// trickling devices; prints its outcome.
int scanOnce(const QByteArray &which)
{
    QList<IpAddressRange> ranges{IpAddressRange(firstGood, after(firstGood, goodCount - 1))};
    if (which == "all")
        ranges << IpAddressRange(firstHostile, after(firstHostile, hostileCount - 1));
    IsolateService::initialize(SettingsService::initialize(AppSettings::defaults()));
    MinersTaskService::initialize();
    const auto outcome =
        emulated_scan::scan(which == "trickling" ? tricklingGroup() : Farm(QStringLiteral("bench"), ranges));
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

ChildOutcome runChild(const QString &which)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--scan"), which});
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
        return scanOnce(argv[2]);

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
        const ChildOutcome good = runChild(QStringLiteral("good"));
        const ChildOutcome all = runChild(QStringLiteral("all"));
        extraMemory.push_back(all.peakMiB - good.peakMiB);
        timeRatio.push_back(all.seconds / slowest);
        fewestFound = std::min({fewestFound, good.found, all.found});
        std::fprintf(stderr,
                     "hostile_scan_bench: run %d: %.1f s (without the hostile hosts %.1f s), peak %.0f MiB "
                     "(%.0f MiB), %d devices found; a host may cost at most %.0f s\n",
                     run + 1, all.seconds, good.seconds, all.peakMiB, good.peakMiB, all.found, slowest);
    }
    const double budget =
        std::chrono::duration<double>(MinerDiscoverer::budgetOf(tricklingGroup(), AppSettings::defaults()))
            .count();
    std::vector<double> overBudget;
    for (int run = 0; run < runs; ++run) {
        const ChildOutcome trickling = runChild(QStringLiteral("trickling"));
        overBudget.push_back(trickling.seconds / budget);
        std::fprintf(stderr,
                     "hostile_scan_bench: trickling run %d: %.2f s, %d devices found; budget %.2f s\n",
                     run + 1, trickling.seconds, trickling.found, budget);
    }
    printFigure("hostile_scan_extra_memory", emulated_scan::median(extraMemory), "MiB", 64);
    printFigure("hostile_scan_time_over_slowest_timeout", emulated_scan::median(timeRatio), "x", 1.1);
    printFigureAtLeast("hostile_scan_good_devices_found", fewestFound, "devices", goodCount);
    printFigure("trickle_device_time_over_budget", emulated_scan::median(overBudget), "x", 1.1);
    return 0;
}
