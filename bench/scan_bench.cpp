// Scans of a farm as the miners service runs them (probe, unlock, first read), 256 addresses at
// a time, against emulated devices of mixed families that answer after 20 ms, one device at
// every fourth address:
//   - 4,096 loopback addresses holding 1,024 devices;
//   - 65,536 addresses holding 16,384 devices, with the share of the scan's wall time that the
//     main thread is busy;
//   - 4,096 loopback addresses with a device at each, against the protocol floor: each device's
//     own request sequence over one kept connection per port, by a bare epoll client
//     (protocol_floor.h);
//   - 65,536 addresses where nothing listens, against a bare connect sweep of them.
// Devices of a family without an adapter yet are probed only.
//
// Two references for the first two, in the same run, at the same parallelism:
//   - a bare non-blocking connect sweep of the same addresses: one epoll loop that connects to
//     port 80 of each address and counts the open ones;
//   - the exchange floor: the scan's exchanges with each device (the connections and requests
//     that the emulator logged while a scan read one device of each family) replayed by a
//     bare client of the benchmark's own, without the engine (exchange_replay.h).
// A scan is one unit of work, so each runs a few times, alternating so that all see the same
// machine, and the medians count.
//
// The fleet is served by several emulator processes, each device by one of them in turn. An
// emulator needs a descriptor per listener and raises its open-file limit to the hard limit;
// when a fleet needs more listeners than the processes allow, it is split over more of them,
// and the benchmark says so.

#include "bench_figures.h"
#include "emulated_scan.h"
#include "emulator_process.h"
#include "exchange_replay.h"
#include "protocol_floor.h"
#include "repository/device_families.h"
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
#include <optional>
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
// One emulator's event loop, busy with TLS handshakes, held the scan back (2.0 s for 4,096
// addresses; 1.0 to 1.3 s over two to four processes).
constexpr int emulatorProcesses = 4;

// The emulator's families that are miners, one after the other along the range.
const std::vector<const char *> families = emulatorKeys();

struct Fleet {
    const char *name;
    DeviceIpAddress first;
    int addressCount;
    int deviceCount;

    // Devices spread evenly, one at every fourth address from the second one on, or one at every
    // address.
    DeviceIpAddress deviceAddress(int device) const
    {
        const int stride = addressCount / deviceCount;
        return DeviceIpAddress::fromIpCode(first.ipCode() + device * stride + stride / 4);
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
const Fleet denseFleet{"scan_4096devices", DeviceIpAddress::fromAddress(QStringLiteral("127.87.0.0")), 4096,
                       4096};
const Fleet emptyFleet{"scan_65536refused", DeviceIpAddress::fromAddress(QStringLiteral("127.88.0.0")), 65536,
                       0};

// The fleet's devices `first`, `first + step`, `first + 2 * step`…
QString writeFleetFile(const QTemporaryDir &folder, const Fleet &fleet, int first, int step)
{
    Json devices = Json::array();
    for (int i = first; i < fleet.deviceCount; i += step)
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

// The emulators that serve one fleet, each device by one of them, in turn along the range.
class Emulators {
public:
    Emulators(const QTemporaryDir &folder, const Fleet &fleet, double listenersPerDevice)
    {
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        const double listeners = std::ceil(fleet.deviceCount * listenersPerDevice);
        const rlim_t room =
            limit.rlim_max == RLIM_INFINITY ? rlim_t(listeners) : limit.rlim_max - emulatorReserve;
        const int needed = static_cast<int>(std::ceil(listeners / static_cast<double>(room)));
        const int processes = std::max(needed, emulatorProcesses);
        if (needed > emulatorProcesses)
            std::fprintf(stderr,
                         "scan_bench: %s: %.0f listeners exceed what the open-file limit (hard limit %llu) "
                         "allows %d emulators; the fleet is split over %d emulator processes\n",
                         fleet.name, listeners, static_cast<unsigned long long>(limit.rlim_max),
                         emulatorProcesses, processes);
        for (int i = 0; i < processes; ++i) {
            auto &emulator = *_processes.emplace_back(std::make_unique<testing_support::EmulatorProcess>());
            if (!emulator.start({"--fleet", writeFleetFile(folder, fleet, i, processes)},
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

// What one device of each family shows: the listeners the emulator opens per device of the
// fleet's mix, and the exchanges of each family's scan (by family, as `families` orders them),
// from a scan of those devices with the emulator logging its traffic.
struct Sample {
    double listenersPerDevice;
    std::vector<exchange_replay::Script> scripts;
    std::vector<protocol_floor::Sequence> sequences;
};

Sample scanSample(const QTemporaryDir &folder)
{
    const Fleet sample{"sample", DeviceIpAddress::fromAddress(QStringLiteral("127.86.0.0")),
                       4 * int(families.size()), int(families.size())};
    const QString traffic = folder.filePath(QStringLiteral("traffic.jsonl"));
    testing_support::EmulatorProcess emulator;
    if (!emulator.start({"--fleet", writeFleetFile(folder, sample, 0, 1), "--traffic", traffic}))
        throw std::runtime_error("the emulator did not start: " + emulator.errorOutput().toStdString());
    const auto outcome = emulated_scan::scan(sample.farm());
    if (outcome.stored != sample.deviceCount)
        throw std::runtime_error("the sample scan read " + std::to_string(outcome.stored) + " of " +
                                 std::to_string(sample.deviceCount) + " devices");
    const auto scripts = exchange_replay::readTrafficLog(traffic);
    const auto sequences = protocol_floor::readSequences(traffic);
    Sample result{static_cast<double>(emulator.listenerCount()) / sample.deviceCount, {}, {}};
    for (int i = 0; i < sample.deviceCount; ++i) {
        result.scripts.push_back(scripts.at(sample.deviceAddress(i).toString()));
        result.sequences.push_back(sequences.at(sample.deviceAddress(i).toString()));
    }
    return result;
}

// Every address of the fleet, each device's with its family's part of the sample in `slot`.
template <typename Target, typename Part>
std::vector<Target> targetsOf(const Fleet &fleet, const std::vector<Part> &parts, const Part *Target::*slot)
{
    std::vector<Target> targets;
    for (int i = 0; i < fleet.addressCount; ++i)
        targets.push_back({static_cast<quint32>(fleet.first.ipCode() + i), nullptr});
    for (int device = 0; device < fleet.deviceCount; ++device)
        targets[fleet.deviceAddress(device).ipCode() - fleet.first.ipCode()].*slot =
            &parts[device % families.size()];
    return targets;
}

// Seconds of the bare client's replay of the fleet's exchanges: every address, each device's
// family's exchanges.
double exchangeFloorSeconds(const Fleet &fleet, const Sample &sample, int threads)
{
    return exchange_replay::replaySeconds(targetsOf(fleet, sample.scripts, &exchange_replay::Target::script),
                                          threads, parallel);
}

// Seconds of the protocol floor of the fleet: every address, each device's family's sequence.
double protocolFloorSeconds(const Fleet &fleet, const Sample &sample, int threads)
{
    return protocol_floor::floorSeconds(targetsOf(fleet, sample.sequences, &protocol_floor::Target::sequence),
                                        threads, parallel);
}

// The median seconds of a scan of the fleet and of its reference, measured in turn.
struct AgainstReference {
    double scanSeconds;
    double referenceSeconds;
};

template <typename Reference>
AgainstReference measureAgainst(const Fleet &fleet, Reference reference)
{
    std::vector<double> scans, references;
    for (int run = 0; run < runs; ++run) {
        references.push_back(reference());
        const auto outcome = emulated_scan::scan(fleet.farm());
        if (outcome.stored + outcome.probedOnly != fleet.deviceCount)
            std::fprintf(stderr, "scan_bench: %s: the scan found %d of %d devices\n", fleet.name,
                         outcome.stored + outcome.probedOnly, fleet.deviceCount);
        scans.push_back(outcome.seconds);
    }
    return {emulated_scan::median(scans), emulated_scan::median(references)};
}

struct Figures {
    double scanSeconds;
    double sweepSeconds;
    double floorSeconds;
    double cpuPerThousandDevices;
    double mainThreadBusyPercent;
    double emulatorCpuPerScan;
};

Figures measure(const QTemporaryDir &folder, const Fleet &fleet, const Sample &sample, int threads)
{
    const Emulators emulators(folder, fleet, sample.listenersPerDevice);
    const Farm farm = fleet.farm();
    std::vector<double> sweeps, floors, scans, cpu, busy, emulatorCpu;
    for (int run = 0; run < runs; ++run) {
        sweeps.push_back(connectSweepSeconds(fleet));
        floors.push_back(exchangeFloorSeconds(fleet, sample, threads));
        const double emulatorBefore = emulators.cpuSeconds();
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
        emulatorCpu.push_back(emulators.cpuSeconds() - emulatorBefore);
    }
    return {emulated_scan::median(scans),  emulated_scan::median(sweeps),
            emulated_scan::median(floors), emulated_scan::median(cpu) * 1000 / fleet.deviceCount,
            emulated_scan::median(busy),   emulated_scan::median(emulatorCpu)};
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

    // "4096" or "65536" measures that fleet only (for profiling one of them).
    const QStringList only = app.arguments().mid(1);
    const auto wanted = [&](const Fleet &fleet) {
        return only.isEmpty() || only.contains(QString::fromLatin1(fleet.name).section(u'_', 1));
    };
    std::optional<Figures> small;
    std::optional<Figures> large;
    std::optional<AgainstReference> dense;
    std::optional<AgainstReference> empty;
    try {
        const Sample sample = scanSample(folder);
        const int threads = settings.isolates.isolatesNumber;
        if (wanted(smallFleet))
            small = measure(folder, smallFleet, sample, threads);
        if (wanted(largeFleet))
            large = measure(folder, largeFleet, sample, threads);
        if (wanted(denseFleet)) {
            const Emulators emulators(folder, denseFleet, sample.listenersPerDevice);
            dense =
                measureAgainst(denseFleet, [&] { return protocolFloorSeconds(denseFleet, sample, threads); });
        }
        if (wanted(emptyFleet))
            empty = measureAgainst(emptyFleet, [] { return connectSweepSeconds(emptyFleet); });
    } catch (const std::exception &error) {
        std::fprintf(stderr, "scan_bench: %s\n", error.what());
        return 1;
    }
    MinersTaskService::dispose();
    IsolateService::dispose();
    SettingsService::dispose();

    if (small) {
        printFigure("scan_4096_addresses", small->scanSeconds, "s");
        printFigure("connect_sweep_4096_addresses", small->sweepSeconds, "s");
        printFigure("scan_to_connect_sweep", small->scanSeconds / small->sweepSeconds, "x");
        printFigure("exchange_floor_4096_addresses", small->floorSeconds, "s");
        printFigure("scan_to_exchange_floor", small->scanSeconds / small->floorSeconds, "x", 1.5);
        printFigure("scan_cpu_per_1000_devices", small->cpuPerThousandDevices, "s");
        printFigure("scan_emulator_cpu_per_scan", small->emulatorCpuPerScan, "s");
    }
    if (large) {
        printFigure("scan_65536_addresses", large->scanSeconds, "s");
        printFigure("connect_sweep_65536_addresses", large->sweepSeconds, "s");
        printFigure("scan_65536_to_connect_sweep", large->scanSeconds / large->sweepSeconds, "x");
        printFigure("exchange_floor_65536_addresses", large->floorSeconds, "s");
        printFigure("scan_65536_to_exchange_floor", large->scanSeconds / large->floorSeconds, "x", 1.5);
        printFigure("scan_65536_main_thread_busy", large->mainThreadBusyPercent, "%", 50);
        printFigure("scan_65536_cpu_per_1000_devices", large->cpuPerThousandDevices, "s");
        printFigure("scan_65536_emulator_cpu_per_scan", large->emulatorCpuPerScan, "s");
    }
    if (dense) {
        printFigure("emulated_scan_4096_seconds", dense->scanSeconds, "s");
        printFigure("protocol_floor_4096_seconds", dense->referenceSeconds, "s");
        printFigure("emulated_scan_4096_to_protocol_floor", dense->scanSeconds / dense->referenceSeconds, "x",
                    1.5);
    }
    if (empty) {
        printFigure("refused_65536_seconds", empty->scanSeconds, "s");
        printFigure("connect_floor_65536_seconds", empty->referenceSeconds, "s");
        printFigure("refused_65536_to_connect_floor", empty->scanSeconds / empty->referenceSeconds, "x", 1.5);
    }
    printFigure("scan_peak_memory", emulated_scan::peakMemoryMiB(), "MiB");
    return 0;
}
