// Scans of a farm as the miners service runs them (probe, unlock, first read), 256 addresses at
// a time, against emulated devices of mixed families that answer after 20 ms, one device at
// every fourth address:
//   - 4,096 loopback addresses holding 1,024 devices;
//   - 65,536 addresses holding 16,384 devices, with the share of the scan's wall time that the
//     main thread is busy.
// Devices of a family without an adapter yet are probed only.
//
// The reference, in the same run, is a bare non-blocking connect sweep of the same addresses
// at the same parallelism: one epoll loop that connects to port 80 of each address and counts
// the open ones. A scan is one unit of work, so each side runs a few times, alternating so
// that both see the same machine, and the medians count.
//
// The emulator needs a descriptor per listener. It raises its open-file limit to the hard
// limit; when a fleet needs more listeners than that allows, the fleet is split over several
// emulator processes, and the benchmark says so.

#include "bench_figures.h"
#include "emulated_scan.h"
#include "emulator_process.h"
#include "services/isolate_service/isolate_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int parallel = 256;
constexpr int runs = 3;
// Descriptors an emulator keeps beside its listeners: its own files and the connections of a
// scan at this parallelism.
constexpr int emulatorReserve = 4 * parallel + 64;

// The emulator's families that are miners, one after the other along the range.
constexpr std::array<const char *, 7> families{"antminer", "whatsminer", "avalon", "luxos",
                                               "braiins",  "auradine",   "kelvo"};

struct Fleet {
    const char *name;
    DeviceIpAddress first;
    int addressCount;
    int deviceCount;

    // One device at every fourth address, from the second one on.
    DeviceIpAddress deviceAddress(int device) const
    {
        return DeviceIpAddress::fromIpCode(first.ipCode() + device * (addressCount / deviceCount) + 1);
    }
    Farm farm() const
    {
        return Farm(QString::fromLatin1(name),
                    {IpAddressRange(first, DeviceIpAddress::fromIpCode(first.ipCode() + addressCount - 1))});
    }
};

const Fleet smallFleet{"scan_4096", DeviceIpAddress::fromAddress(QStringLiteral("127.84.0.0")), 4096, 1024};
const Fleet largeFleet{"scan_65536", DeviceIpAddress::fromAddress(QStringLiteral("127.85.0.0")), 65536,
                       16384};

QString writeFleetFile(const QTemporaryDir &folder, const Fleet &fleet, int from, int to)
{
    Json devices = Json::array();
    for (int i = from; i < to; ++i)
        devices.push_back({{"family", families[i % families.size()]},
                           {"first", fleet.deviceAddress(i).toString()},
                           {"latency", "20ms"}});
    return emulated_scan::writeFleet(folder, devices);
}

// Processor seconds that the process `pid` has used so far.
double cpuSecondsOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // The fields after the command name, which is in parentheses and may hold blanks.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / sysconf(_SC_CLK_TCK);
}

// Seconds of one bare connect sweep of the fleet's addresses; checks that it saw every
// device's web port open.
double connectSweepSeconds(const Fleet &fleet)
{
    const int epoll = epoll_create1(EPOLL_CLOEXEC);
    int next = 0;
    int inFlight = 0;
    int open = 0;
    const auto startNext = [&] {
        const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(80);
        address.sin_addr.s_addr = htonl(static_cast<quint32>(fleet.first.ipCode() + next++));
        if (::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
            ++open;
            ::close(socket);
        } else if (errno == EINPROGRESS) {
            epoll_event event{.events = EPOLLOUT, .data = {.fd = socket}};
            epoll_ctl(epoll, EPOLL_CTL_ADD, socket, &event);
            ++inFlight;
        } else {
            ::close(socket); // refused at once: nothing there
        }
    };

    QElapsedTimer clock;
    clock.start();
    std::array<epoll_event, parallel> events{};
    while (next < fleet.addressCount || inFlight > 0) {
        while (inFlight < parallel && next < fleet.addressCount)
            startNext();
        const int ready = epoll_wait(epoll, events.data(), parallel, 10'000);
        if (ready <= 0)
            throw std::runtime_error("the connect sweep stalled");
        for (int i = 0; i < ready; ++i) {
            int error = 0;
            socklen_t length = sizeof error;
            getsockopt(events[i].data.fd, SOL_SOCKET, SO_ERROR, &error, &length);
            open += error == 0;
            ::close(events[i].data.fd);
            --inFlight;
        }
    }
    const double elapsed = clock.nsecsElapsed() / 1e9;
    ::close(epoll);
    if (open != fleet.deviceCount)
        throw std::runtime_error("the connect sweep found " + std::to_string(open) + " open ports");
    return elapsed;
}

// The emulators that serve one fleet, as few as the open-file limit allows.
class Emulators {
public:
    Emulators(const QTemporaryDir &folder, const Fleet &fleet, double listenersPerDevice)
    {
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        const double listeners = std::ceil(fleet.deviceCount * listenersPerDevice);
        const rlim_t room =
            limit.rlim_max == RLIM_INFINITY ? rlim_t(listeners) : limit.rlim_max - emulatorReserve;
        const int processes = static_cast<int>(std::ceil(listeners / static_cast<double>(room)));
        if (processes > 1)
            std::fprintf(stderr,
                         "scan_bench: %s: %.0f listeners exceed what the open-file limit (hard limit %llu) "
                         "allows one emulator; the fleet is split over %d emulator processes\n",
                         fleet.name, listeners, static_cast<unsigned long long>(limit.rlim_max), processes);
        for (int i = 0; i < processes; ++i) {
            const int from = fleet.deviceCount * i / processes;
            const int to = fleet.deviceCount * (i + 1) / processes;
            auto &emulator = *_processes.emplace_back(std::make_unique<testing_support::EmulatorProcess>());
            if (!emulator.start({"--fleet", writeFleetFile(folder, fleet, from, to)},
                                std::chrono::minutes(5)))
                throw std::runtime_error("the emulator did not start: " +
                                         emulator.errorOutput().toStdString());
        }
    }

    double cpuSeconds() const
    {
        double total = 0;
        for (const auto &emulator : _processes)
            total += cpuSecondsOf(emulator->processId());
        return total;
    }

private:
    std::vector<std::unique_ptr<testing_support::EmulatorProcess>> _processes;
};

// Listeners the emulator opens per device of the fleet's mix of families, from one device of each.
double listenersPerDevice(const QTemporaryDir &folder)
{
    const Fleet sample{"sample", DeviceIpAddress::fromAddress(QStringLiteral("127.86.0.0")),
                       4 * families.size(), families.size()};
    testing_support::EmulatorProcess emulator;
    if (!emulator.start({"--fleet", writeFleetFile(folder, sample, 0, sample.deviceCount)}))
        throw std::runtime_error("the emulator did not start: " + emulator.errorOutput().toStdString());
    return static_cast<double>(emulator.listenerCount()) / sample.deviceCount;
}

struct Figures {
    double scanSeconds;
    double sweepSeconds;
    double cpuPerThousandDevices;
    double mainThreadBusyPercent;
    double emulatorCpuPerScan;
};

Figures measure(const QTemporaryDir &folder, const Fleet &fleet, double perDevice)
{
    const Emulators emulators(folder, fleet, perDevice);
    const Farm farm = fleet.farm();
    std::vector<double> sweeps, scans, cpu, busy;
    const double emulatorBefore = emulators.cpuSeconds();
    for (int run = 0; run < runs; ++run) {
        sweeps.push_back(connectSweepSeconds(fleet));
        const auto outcome = emulated_scan::scan(farm);
        if (outcome.stored + outcome.probedOnly != fleet.deviceCount)
            std::fprintf(stderr, "scan_bench: %s: the scan found %d of %d devices\n", fleet.name,
                         outcome.stored + outcome.probedOnly, fleet.deviceCount);
        if (run == 0)
            std::fprintf(stderr, "scan_bench: %s: %d devices read, %d probed only (no adapter yet)\n",
                         fleet.name, outcome.stored, outcome.probedOnly);
        scans.push_back(outcome.seconds);
        cpu.push_back(outcome.cpuSeconds);
        busy.push_back(100 * outcome.mainThreadSeconds / outcome.seconds);
    }
    return {emulated_scan::median(scans), emulated_scan::median(sweeps),
            emulated_scan::median(cpu) * 1000 / fleet.deviceCount, emulated_scan::median(busy),
            (emulators.cpuSeconds() - emulatorBefore) / runs};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    AppSettings settings = AppSettings::defaults();
    settings.isolates.parallelTaskCount = parallel;
    IsolateService::initialize(SettingsService::initialize(settings));
    MinersTaskService::initialize();

    Figures small{};
    Figures large{};
    try {
        const double perDevice = listenersPerDevice(folder);
        small = measure(folder, smallFleet, perDevice);
        large = measure(folder, largeFleet, perDevice);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "scan_bench: %s\n", error.what());
        return 1;
    }
    MinersTaskService::dispose();
    IsolateService::dispose();
    SettingsService::dispose();

    printFigure("scan_4096_addresses", small.scanSeconds, "s");
    printFigure("connect_sweep_4096_addresses", small.sweepSeconds, "s");
    printFigure("scan_to_connect_sweep", small.scanSeconds / small.sweepSeconds, "x", 3);
    printFigure("scan_cpu_per_1000_devices", small.cpuPerThousandDevices, "s");
    printFigure("scan_65536_addresses", large.scanSeconds, "s");
    printFigure("connect_sweep_65536_addresses", large.sweepSeconds, "s");
    printFigure("scan_65536_to_connect_sweep", large.scanSeconds / large.sweepSeconds, "x", 2.5);
    printFigure("scan_65536_main_thread_busy", large.mainThreadBusyPercent, "%", 50);
    printFigure("scan_65536_cpu_per_1000_devices", large.cpuPerThousandDevices, "s");
    printFigure("scan_65536_emulator_cpu_per_scan", large.emulatorCpuPerScan, "s");
    printFigure("scan_peak_memory", emulated_scan::peakMemoryMiB(), "MiB");
    return 0;
}
