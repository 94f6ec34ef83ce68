// `rigdeck cli export` of 40,960 simulated devices (198.18.0.0-198.18.159.255) at the default
// parallel limit of 256, as a user runs it: settings file, scan (probe, unlock, first read) and
// the JSON export, in a process of its own.
//
// The simulated devices set a floor: every device waits through its unlock (20 + r ms, r
// uniform over 0..49) and then its first read (the longest of four waits), and the scan keeps
// 256 devices at it, so no run can end before 40,960 / 256 times the mean of those two waits.
// The wall time is printed as a ratio to that floor, the median of three runs.
//
// Before them, one export of 100,000 simulated devices (198.18.0.0-198.19.134.159) gives the
// process's peak memory per device: the peak resident size over the device count.

#include "bench_figures.h"
#include "util/json/json.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <stdexcept>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int deviceCount = 40'960;
constexpr int parallelLimit = 256; // the settings' default parallel task count
constexpr int runs = 3;
const char *const addresses = "198.18.0.0-198.18.159.255";
constexpr int largeDeviceCount = 100'000;
const char *const largeAddresses = "198.18.0.0-198.19.134.159";

double floorSeconds()
{
    const double unlock = meanLongestWaitMs({{20, 50}});
    const double firstRead = meanLongestWaitMs({{20, 50}, {23, 57}, {26, 65}, {30, 75}});
    return static_cast<double>(deviceCount) / parallelLimit * (unlock + firstRead) / 1000;
}

// Seconds of one export of `count` devices at `range` in a fresh folder, with the data and log
// folders in it too; checks that every device was exported.
double exportSeconds(int count, const char *range)
{
    QTemporaryDir folder;
    QProcess rigdeck;
    rigdeck.setWorkingDirectory(folder.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder.filePath(QStringLiteral("cache")));
    rigdeck.setProcessEnvironment(environment);
    rigdeck.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    rigdeck.start(QStringLiteral(RIGDECK_PATH),
                  {"cli", "export", "-f", "json", "-e", "devices.json", QString::fromLatin1(range)});
    if (!rigdeck.waitForFinished(600'000) || rigdeck.exitCode() != 0)
        throw std::runtime_error("the export failed: " + rigdeck.readAllStandardError().toStdString());
    const double seconds = clock.nsecsElapsed() / 1e9;

    QFile exported(folder.filePath(QStringLiteral("devices.json")));
    if (!exported.open(QIODevice::ReadOnly))
        throw std::runtime_error("the export wrote no file");
    const auto devices = Json::parse(exported.readAll().toStdString());
    if (devices.size() != static_cast<size_t>(count))
        throw std::runtime_error("the export holds " + std::to_string(devices.size()) + " devices");
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The peak of the processes this one has waited for: the large export is the first.
    exportSeconds(largeDeviceCount, largeAddresses);
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    const double peakKiBPerDevice = static_cast<double>(children.ru_maxrss) / largeDeviceCount;

    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run)
        seconds.push_back(exportSeconds(deviceCount, addresses));
    std::sort(seconds.begin(), seconds.end());
    const double median = seconds[seconds.size() / 2];
    printFigure("export_40k_to_floor", median / floorSeconds(), "x", 1.2);
    printFigure("export_40k_seconds", median, "s");
    printFigure("export_40k_floor_seconds", floorSeconds(), "s");
    printFigure("export_100k_peak_memory_per_device", peakKiBPerDevice, "KiB", 4);
    return 0;
}
