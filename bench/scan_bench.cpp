// A scan of a farm as the miners service runs it (probe, unlock, first read): 4,096 loopback
// addresses holding 1,024 emulated devices of mixed families that answer after 20 ms, scanned
// 256 at a time. Devices of a family without an adapter yet are probed only. The
// reference, in the same run, is a bare TCP connect sweep of the same addresses at the same
// parallelism (nmap). One scan is the unit of work, so each side runs a few times and the
// median counts, alternating so that both see the same machine.

#include "bench_figures.h"
#include "emulator_process.h"
#include "exceptions/app_exception.h"
#include "models/farm/farm.h"
#include "models/tasks/implementations/discover_task.h"
#include "services/isolate_service/isolate_service.h"
#include "services/miners_service/miners_service.h"
#include "services/miners_task_service/miners_task_service.h"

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

struct ScanOutcome {
    double seconds;
    double cpuSeconds;
    // Devices stored, and devices recognised whose family has no adapter yet.
    int stored;
    int probedOnly;
};

int probedOnly(const Task &scan)
{
    int count = 0;
    for (const auto &[iteration, error] : scan.errors())
        count += exceptionText(error) == QLatin1String("error.repository.not_found");
    return count;
}

// A full scan of the group by a new miners service, as the command line runs it.
ScanOutcome scan(const Farm &farm)
{
    std::shared_ptr<Task> discovery;
    const Subscription watch = MinersTaskService::instance()->currentTaskStream().listen(
        [&](const std::optional<QueuedTask> &queued) {
            if (queued && queued->task()->isTaskOfType<DiscoverTask>())
                discovery = queued->task();
        });
    MinersService service(farm);
    const double cpuBefore = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    runToEnd([](MinersService &service) -> QCoro::Task<bool> {
        co_await service.discoverMiners({.runAutoUpdate = false});
        co_return true;
    }(service));
    return {clock.nsecsElapsed() / 1e9, cpuSeconds() - cpuBefore, static_cast<int>(service.miners().size()),
            discovery ? probedOnly(*discovery) : 0};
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
        const ScanOutcome outcome = scan(farm);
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

    const double scanSeconds = median(scans);
    const double sweepSeconds = median(sweeps);
    printFigure("scan_4096_addresses", scanSeconds, "s");
    printFigure("connect_sweep_4096_addresses", sweepSeconds, "s");
    printFigure("scan_to_connect_sweep", scanSeconds / sweepSeconds, "x", 3);
    printFigure("scan_cpu_per_1000_devices", median(cpu) * 1000 / deviceCount, "s");
    printFigure("scan_peak_memory", peakMemoryMiB(), "MiB");
    return 0;
}
