// A scan of a farm as the miners service runs it: 4,096 loopback addresses holding 1,024
// emulated devices of mixed families that answer after 20 ms, scanned 256 at a time. The
// reference, in the same run, is a bare TCP connect sweep of the same addresses at the same
// parallelism (nmap). One scan is the unit of work, so each side runs a few times and the
// median counts, alternating so that both see the same machine.

#include "bench_figures.h"
#include "emulator_process.h"
#include "models/farm/farm.h"
#include "services/isolate_service/isolate_service.h"
#include "services/miner_discoverer/miner_probe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int addressCount = 4096;
constexpr int deviceCount = 1024;
constexpr int parallel = 256;
constexpr int runs = 3;
const char *const network = "127.84.0.0/20";
const auto firstAddress = DeviceIpAddress::fromAddress(QStringLiteral("127.84.0.0"));

// The emulator's families that are miners, one after the other along the range.
constexpr std::array<const char *, 7> families{"antminer", "whatsminer", "avalon", "luxos",
                                               "braiins",  "auradine",   "kelvo"};

// One device at every fourth address, from the second one on.
DeviceIpAddress deviceAddress(int device)
{
    return DeviceIpAddress::fromIpCode(firstAddress.ipCode() + device * (addressCount / deviceCount) + 1);
}

QString writeFleet(const QTemporaryDir &folder)
{
    Json devices = Json::array();
    for (int i = 0; i < deviceCount; ++i)
        devices.push_back({{"family", families[i % families.size()]},
                           {"first", deviceAddress(i).toString()},
                           {"latency", "20ms"}});
    const QString path = folder.filePath(QStringLiteral("fleet.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the fleet file");
    file.write(QByteArray::fromStdString(Json{{"devices", devices}}.dump()));
    return path;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &time) { return time.tv_sec + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double peakMemoryMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Seconds of one nmap connect sweep; checks that it saw every device's web port open.
double connectSweepSeconds()
{
    QProcess nmap;
    QElapsedTimer clock;
    clock.start();
    nmap.start(QStringLiteral("nmap"),
               {"-n", "-Pn", "-sT", "-p", "80", "--min-parallelism", QString::number(parallel), "--max-parallelism",
                QString::number(parallel), "--min-hostgroup", QString::number(addressCount), "-oG", "-", network});
    if (!nmap.waitForFinished(120000) || nmap.exitCode() != 0)
        throw std::runtime_error("nmap failed: " + nmap.readAllStandardError().toStdString());
    const double seconds = clock.nsecsElapsed() / 1e9;
    const int open = static_cast<int>(nmap.readAllStandardOutput().count("80/open/"));
    if (open != deviceCount)
        throw std::runtime_error("nmap found " + std::to_string(open) + " open ports");
    return seconds;
}

struct ScanOutcome {
    double seconds;
    double cpuSeconds;
    int found;
};

// Probes every address of the farm, `parallel` at a time.
QCoro::Task<int> probeAll(Farm farm)
{
    const HttpClient client = MinerProbe::createClient(farm, AppSettings::defaults());
    const UnlockSettings unlock = UnlockSettings::defaults();
    int next = 0;
    int found = 0;
    const auto worker = [&]() -> QCoro::Task<void> {
        while (next < addressCount) {
            const DeviceIpAddress address = farm.addressAt(next++).address();
            if (co_await MinerProbe::probe(client, address, unlock))
                ++found;
        }
    };
    std::vector<QCoro::Task<void>> lanes;
    for (int i = 0; i < parallel; ++i)
        lanes.push_back(worker());
    for (auto &lane : lanes)
        co_await lane;
    co_return found;
}

ScanOutcome scan(const Farm &farm)
{
    const double cpuBefore = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    const int found = runToEnd(probeAll(farm));
    return {clock.nsecsElapsed() / 1e9, cpuSeconds() - cpuBefore, found};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    testing_support::EmulatorProcess emulator;
    if (!emulator.start({"--fleet", writeFleet(folder)})) {
        std::fprintf(stderr, "scan_bench: the emulator did not start: %s\n", qPrintable(emulator.errorOutput()));
        return 1;
    }
    AppSettings settings = AppSettings::defaults();
    settings.isolates.parallelTaskCount = parallel;
    IsolateService::initialize(SettingsService::initialize(settings));
    const Farm farm(QStringLiteral("bench"),
                    {IpAddressRange(firstAddress, DeviceIpAddress::fromIpCode(firstAddress.ipCode() + addressCount - 1))});

    std::vector<double> sweeps, scans, cpu;
    for (int run = 0; run < runs; ++run) {
        sweeps.push_back(connectSweepSeconds());
        const ScanOutcome outcome = scan(farm);
        if (outcome.found != deviceCount)
            std::fprintf(stderr, "scan_bench: the scan found %d of %d devices\n", outcome.found, deviceCount);
        scans.push_back(outcome.seconds);
        cpu.push_back(outcome.cpuSeconds);
    }
    IsolateService::dispose();
    SettingsService::dispose();

    const double scanSeconds = median(scans);
    const double sweepSeconds = median(sweeps);
    printFigure("scan_4096_addresses", scanSeconds, "s");
    printFigure("connect_sweep_4096_addresses", sweepSeconds, "s");
    printFigure("scan_to_connect_sweep", scanSeconds / sweepSeconds, "x", 3);
    printFigure("scan_cpu_per_1000_devices", median(cpu) * 1000 / deviceCount, "s");
    printFigure("scan_peak_memory", peakMemoryMiB(), "MiB");
    return 0;
}
