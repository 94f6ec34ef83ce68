#pragma once

// What the scan benchmarks share: a fleet file for the device emulator, one full scan of a
// group as the command line runs it, and the process's own clock and memory.

#include "exceptions/app_exception.h"
#include "models/farm/farm.h"
#include "models/miner/miner.h"
#include "services/miner_discoverer/discover_task.h"
#include "services/miners_service/miners_service.h"
#include "services/miners_task_service/miners_task_service.h"

#include "bench_figures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>
#include <stdexcept>
#include <sys/resource.h>
#include <vector>

namespace emulated_scan {

// Writes {"devices": devices} into `folder` for `--fleet`; gives the file's path.
inline QString writeFleet(const QTemporaryDir &folder, const Json &devices)
{
    const QString path = folder.filePath(QStringLiteral("fleet.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the fleet file");
    file.write(QByteArray::fromStdString(Json{{"devices", devices}}.dump()));
    return path;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &time) { return time.tv_sec + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Processor seconds of the calling thread.
inline double threadCpuSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return time.tv_sec + time.tv_nsec / 1e9;
}

inline double peakMemoryMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

struct Outcome {
    double seconds;
    double cpuSeconds;
    // Devices stored, and devices recognised whose family has no adapter yet.
    int stored;
    int probedOnly;
    // The part of `cpuSeconds` that the main thread used.
    double mainThreadSeconds;
    // The addresses of the devices stored.
    std::vector<DeviceIpAddress> storedAddresses;
};

inline int probedOnly(const Task &scan)
{
    int count = 0;
    for (const auto &[iteration, error] : scan.errors())
        count += exceptionText(error) == QLatin1String("error.repository.not_found");
    return count;
}

// A full scan of the group by a new miners service, as the command line runs it. Needs the
// settings service, the worker pool and the task service.
inline Outcome scan(const Farm &farm)
{
    std::shared_ptr<Task> discovery;
    const Subscription watch = MinersTaskService::instance()->currentTaskStream().listen(
        [&](const std::optional<QueuedTask> &queued) {
            if (queued && queued->task()->isTaskOfType<DiscoverTask>())
                discovery = queued->task();
        });
    MinersService service(farm);
    const double cpuBefore = cpuSeconds();
    const double mainThreadBefore = threadCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    runToEnd([](MinersService &service) -> QCoro::Task<bool> {
        MinersService::DiscoverOptions options{.runAutoUpdate = false};
        co_await service.discoverMiners(std::move(options));
        co_return true;
    }(service));
    const double seconds = clock.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;
    const double mainThread = threadCpuSeconds() - mainThreadBefore;
    std::vector<DeviceIpAddress> stored;
    for (const auto &miner : service.miners())
        stored.push_back(miner->ip());
    return {seconds,
            cpu,
            static_cast<int>(service.miners().size()),
            discovery ? probedOnly(*discovery) : 0,
            mainThread,
            std::move(stored)};
}

} // namespace emulated_scan
