// A scan of a farm as the miners service runs it (probe, unlock, first read): 4,096 loopback
// addresses holding 1,024 emulated devices of mixed families that answer after 20 ms, scanned
// 256 at a time. Devices of a family without an adapter yet are probed only. The
// reference, in the same run, is a bare TCP connect sweep of the same addresses at the same
// parallelism (nmap). One scan is the unit of work, so each side runs a few times and the
// median counts, alternating so that both see the same machine.

#include "bench_figures.h"
#include "emulated_scan.h"
#include "emulator_process.h"
#include "services/isolate_service/isolate_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdio>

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
    return emulated_scan::writeFleet(folder, devices);
}

// Seconds of one nmap connect sweep; checks that it saw every device's web port open.
double connectSweepSeconds()
{
    QProcess nmap;
    QElapsedTimer clock;
    clock.start();
    nmap.start(QStringLiteral("nmap"),
               {"-n", "-Pn", "-sT", "-p", "80", "--min-parallelism", QString::number(parallel),
                "--max-parallelism", QString::number(parallel), "--min-hostgroup",
                QString::number(addressCount), "-oG", "-", network});
    if (!nmap.waitForFinished(120000) || nmap.exitCode() != 0)
        throw std::runtime_error("nmap failed: " + nmap.readAllStandardError().toStdString());
    const double seconds = clock.nsecsElapsed() / 1e9;
    const int open = static_cast<int>(nmap.readAllStandardOutput().count("80/open/"));
    if (open != deviceCount)
        throw std::runtime_error("nmap found " + std::to_string(open) + " open ports");
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    testing_support::EmulatorProcess emulator;
    if (!emulator.start({"--fleet", writeFleet(folder)})) {
        std::fprintf(stderr, "scan_bench: the emulator did not start: %s\n",
                     qPrintable(emulator.errorOutput()));
        return 1;
    }
    AppSettings settings = AppSettings::defaults();
    settings.isolates.parallelTaskCount = parallel;
    IsolateService::initialize(SettingsService::initialize(settings));
    MinersTaskService::initialize();
    const Farm farm(QStringLiteral("bench"),
                    {IpAddressRange(firstAddress,
                                    DeviceIpAddress::fromIpCode(firstAddress.ipCode() + addressCount - 1))});

    std::vector<double> sweeps, scans, cpu;
    for (int run = 0; run < runs; ++run) {
        sweeps.push_back(connectSweepSeconds());
        const auto outcome = emulated_scan::scan(farm);
        if (outcome.stored + outcome.probedOnly != deviceCount)
            std::fprintf(stderr, "scan_bench: the scan found %d of %d devices\n",
                         outcome.stored + outcome.probedOnly, deviceCount);
        if (run == 0)
            std::fprintf(stderr, "scan_bench: %d devices read, %d probed only (no adapter yet)\n",
                         outcome.stored, outcome.probedOnly);
        scans.push_back(outcome.seconds);
        cpu.push_back(outcome.cpuSeconds);
    }
    MinersTaskService::dispose();
    IsolateService::dispose();
    SettingsService::dispose();

    const double scanSeconds = emulated_scan::median(scans);
    const double sweepSeconds = emulated_scan::median(sweeps);
    printFigure("scan_4096_addresses", scanSeconds, "s");
    printFigure("connect_sweep_4096_addresses", sweepSeconds, "s");
    printFigure("scan_to_connect_sweep", scanSeconds / sweepSeconds, "x", 3);
    printFigure("scan_cpu_per_1000_devices", emulated_scan::median(cpu) * 1000 / deviceCount, "s");
    printFigure("scan_peak_memory", emulated_scan::peakMemoryMiB(), "MiB");
    return 0;
}
