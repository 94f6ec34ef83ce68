// Cost of the worker pool per piece of work: trivial work run through the pool, next to the
// same work run inline on the main thread.

#include "bench_figures.h"
#include "services/isolate_service/isolate_service.h"

#include <QCoreApplication>

namespace {

constexpr int itemCount = 100'000;

QCoro::Task<int> trivialWork(int value)
{
    co_return value + 1;
}

QCoro::Task<long> inlineBatch()
{
    long sum = 0;
    for (int i = 0; i < itemCount; ++i)
        sum += co_await trivialWork(i);
    co_return sum;
}

// Every piece is handed out first, so the workers run in parallel with the hand-out.
QCoro::Task<long> pooledBatch(IsolateService &pool)
{
    std::vector<IsolateResult<int>> results;
    results.reserve(itemCount);
    for (int i = 0; i < itemCount; ++i)
        results.push_back(pool.runIsolatedTask(
            [i](IsolateAbortSignal, IsolateSender<std::monostate>) { return trivialWork(i); }));
    long sum = 0;
    for (const auto &result : results)
        sum += co_await result;
    co_return sum;
}

void inlineWork(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(runToEnd(inlineBatch()));
}
BENCHMARK(inlineWork)->Iterations(5);

void pooledWork(benchmark::State &state)
{
    IsolateService pool(std::make_shared<SettingsService>(AppSettings::defaults()));
    for (auto _ : state)
        benchmark::DoNotOptimize(runToEnd(pooledBatch(pool)));
}
BENCHMARK(pooledWork)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    FigureReporter reporter;
    reporter.run(argc, argv);

    const double inlineSeconds = reporter.secondsPerIteration("inlineWork/iterations:5") / itemCount;
    const double pooledSeconds = reporter.secondsPerIteration("pooledWork/iterations:3") / itemCount;
    printFigure("isolate_pool_overhead", (pooledSeconds - inlineSeconds) * 1e6, "us", 20);
    printFigure("isolate_pool_throughput", 1 / pooledSeconds, "items/s");
    printFigure("inline_work_throughput", 1 / inlineSeconds, "items/s");
    return 0;
}
