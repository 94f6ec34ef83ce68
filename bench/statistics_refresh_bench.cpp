// A statistics refresh over 10,000 simulated devices at the default parallel limit of 256,
// through the real repository, worker pool and task window, and the memory each device
// record takes.
//
// The simulated devices set a floor: each iteration's receiver waits the longer of two
// random waits, 20 + r1 ms (r1 uniform over 0..49) and 23 + r2 ms (r2 uniform over 0..56),
// and the window keeps 256 of them running, so the refresh cannot end before 10,000 / 256
// times the mean of that maximum. The time is printed as a ratio to that floor.

#include "bench_figures.h"
#include "models/miner/miner.h"
#include "models/tasks/implementations/update_statistics_task.h"
#include "services/isolate_service/isolate_service.h"
#include "services/miner_factory/miner_factory.h"
#include "services/miners_service/miners_storage.h"
#include "services/settings_service/settings_service.h"

#include <QCoreApplication>
#include <fstream>
#include <jemalloc/jemalloc.h>
#include <string>
#include <unistd.h>

namespace {

constexpr int recordCount = 10'000;
constexpr int parallelLimit = 256;

double floorSeconds()
{
    return static_cast<double>(recordCount) / parallelLimit * meanLongestWaitMs({{20, 50}, {23, 57}}) / 1000;
}

// Resident memory in bytes, after handing freed memory back to the system.
double residentBytes()
{
    const std::string purgeAll = "arena." + std::to_string(MALLCTL_ARENAS_ALL) + ".purge";
    mallctl(purgeAll.c_str(), nullptr, nullptr, nullptr, 0);
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * sysconf(_SC_PAGESIZE);
}

struct Fleet {
    MinersStorage storage;

    explicit Fleet(const std::shared_ptr<SettingsService> &settings, int size, qint64 firstAddress)
        : storage(settings)
    {
        const MinerFactory records(settings);
        for (int i = 0; i < size; ++i)
            storage.addMiner(records.make(Farm(QStringLiteral("bench"), {}),
                                          DeviceIpAddress::fromIpCode(firstAddress + i), 0,
                                          FirmwareVendorEnum::mock));
    }
    ~Fleet() { storage.dispose(); }

    void refresh() const
    {
        const auto &records = storage.miners().records();
        const auto task = std::make_shared<UpdateStatisticsTask>(
            MinersTask::Miners(records.begin(), records.end()), nullptr);
        runToEnd([](std::shared_ptr<UpdateStatisticsTask> task) -> QCoro::Task<bool> {
            co_await task->start();
            co_return true;
        }(task));
    }
};

std::unique_ptr<Fleet> fleet;
double recordBytes = 0;

void statisticsRefresh(benchmark::State &state)
{
    for (auto _ : state)
        fleet->refresh();
}
BENCHMARK(statisticsRefresh)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AppSettings settings = AppSettings::defaults();
    settings.isolates.parallelTaskCount = parallelLimit;
    const auto settingsService = SettingsService::initialize(settings);
    IsolateService::initialize(settingsService);

    // The workers, their network managers and the first coroutine frames come into being
    // before the baseline.
    Fleet(settingsService, parallelLimit, 0x0B000000).refresh();
    const double before = residentBytes();
    fleet = std::make_unique<Fleet>(settingsService, recordCount, 0x0A000000);
    fleet->refresh();
    recordBytes = (residentBytes() - before) / recordCount;

    FigureReporter reporter;
    reporter.run(argc, argv);
    const double seconds = reporter.secondsPerIteration("statisticsRefresh/iterations:3/real_time");

    printFigure("statistics_refresh_time_to_floor", seconds / floorSeconds(), "x", 1.2);
    printFigure("statistics_refresh_seconds", seconds, "s");
    printFigure("statistics_refresh_floor_seconds", floorSeconds(), "s");
    printFigure("miner_record_memory", recordBytes / 1024, "KB", 4);

    fleet.reset();
    IsolateService::dispose();
    SettingsService::dispose();
    return 0;
}
