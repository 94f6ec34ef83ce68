#pragma once

// What the hostile-host benchmarks share: a farm of 1,000 emulated devices of mixed families
// (20 ms reply latency) beside hostile hosts, and its scan with default settings, each in a
// process of its own so that its peak memory is its own: the same scan without the hostile
// hosts is the reference.

#include "emulated_scan.h"
#include "emulator_process.h"
#include "models/settings/app_settings.h"
#include "repository/device_families.h"
#include "services/isolate_service/isolate_service.h"

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace hostile_farm {

constexpr int goodCount = 1000;

// The emulator's families that are miners, one after the other along the range.
inline const std::vector<const char *> families = emulatorKeys();

inline DeviceIpAddress after(const DeviceIpAddress &first, int offset)
{
    return DeviceIpAddress::fromIpCode(first.ipCode() + offset);
}

// The good devices from `firstGood` and the hostile hosts from `firstHostile`, one address each.
struct Addresses {
    DeviceIpAddress firstGood;
    DeviceIpAddress firstHostile;
};

// The fleet file of the good devices and the hostile hosts, each hostile entry (family,
// misbehaviour…) on the next address.
inline QString writeFleet(const QTemporaryDir &folder, const Addresses &addresses, std::vector<Json> hostile)
{
    Json devices = Json::array();
    for (int i = 0; i < goodCount; ++i)
        devices.push_back({{"family", families[i % families.size()]},
                           {"first", after(addresses.firstGood, i).toString()},
                           {"latency", "20ms"}});
    for (std::size_t i = 0; i < hostile.size(); ++i) {
        hostile[i]["first"] = after(addresses.firstHostile, static_cast<int>(i)).toString();
        devices.push_back(std::move(hostile[i]));
    }
    return emulated_scan::writeFleet(folder, devices);
}

// The child's side: one scan, of the good devices alone or of the hostile hosts as well; prints
// its outcome, with the good devices it found.
inline int scanOnce(const Addresses &addresses, int hostileCount, bool withHostile)
{
    const IpAddressRange good(addresses.firstGood, after(addresses.firstGood, goodCount - 1));
    QList<IpAddressRange> ranges{good};
    if (withHostile)
        ranges << IpAddressRange(addresses.firstHostile, after(addresses.firstHostile, hostileCount - 1));
    IsolateService::initialize(SettingsService::initialize(AppSettings::defaults()));
    MinersTaskService::initialize();
    const auto outcome = emulated_scan::scan(Farm(QStringLiteral("bench"), ranges));
    MinersTaskService::dispose();
    IsolateService::dispose();
    SettingsService::dispose();
    const auto goodFound = std::count_if(
        outcome.storedAddresses.begin(), outcome.storedAddresses.end(), [&](const DeviceIpAddress &address) {
            return address.ipCode() >= addresses.firstGood.ipCode() &&
                   address.ipCode() < addresses.firstGood.ipCode() + goodCount;
        });
    std::printf("outcome %f %f %d\n", outcome.seconds, emulated_scan::peakMemoryMiB(),
                static_cast<int>(goodFound) + outcome.probedOnly);
    return 0;
}

struct ChildOutcome {
    double seconds;
    double peakMiB;
    int found;
};

// One scan in a child process; nothing when the child crashed or ended without its outcome.
inline std::optional<ChildOutcome> runChild(bool withHostile)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--scan"), withHostile ? QStringLiteral("all") : QStringLiteral("good")});
    if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return std::nullopt;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 4 && words[0] == "outcome")
            return ChildOutcome{words[1].toDouble(), words[2].toDouble(), words[3].toInt()};
    }
    return std::nullopt;
}

// One such benchmark's farm.
struct Bench {
    const char *name;
    Addresses addresses;
    std::vector<Json> hostile; // each entry's family, misbehaviour…
};

// The main of such a benchmark: in a scan's child (started by `runChild`), the scan; otherwise
// the farm served while `measure` runs its scans and prints its figures. The exit code.
inline int run(int argc, char **argv, const Bench &bench, const std::function<int()> &measure)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--scan")
        return scanOnce(bench.addresses, static_cast<int>(bench.hostile.size()),
                        QByteArray(argv[2]) == "all");
    QTemporaryDir folder;
    testing_support::EmulatorProcess emulator;
    if (!emulator.start({"--fleet", writeFleet(folder, bench.addresses, bench.hostile)})) {
        std::fprintf(stderr, "%s: the emulator did not start: %s\n", bench.name,
                     qPrintable(emulator.errorOutput()));
        return 1;
    }
    return measure();
}

} // namespace hostile_farm
