// The device list of a large farm: two filters, a search text, sorting by hash rate,
// grouping by model and the totals over 100,000 device records, computed in the worker pool
// as the miners service asks for it.

#include "bench_figures.h"
#include "services/isolate_service/isolate_service.h"
#include "services/miners_service/list_modifiers/miner_list_modifiers.h"

#include <QCoreApplication>
#include <random>

namespace {

constexpr int recordCount = 100000;

const std::array<const char *, 10> models{
    "Antminer S19#Stock", "Antminer S19 Pro#Stock", "Antminer S19j Pro#Kelvo", "Antminer S19k Pro#Kelvo",
    "Antminer S21#Stock", "Antminer T21#Stock",     "WhatsMiner M30S",         "WhatsMiner M50",
    "Avalon A1366",       "Antminer L7#Stock"};

// A fully read device, as a scan of a real farm leaves it.
MinerFields device(int index, std::mt19937 &random)
{
    using namespace std::chrono;
    std::uniform_int_distribution<int> percent(0, 99);
    MinerFields m(FirmwareVendorEnum::bitmain, DeviceIpAddress::fromIpCode((10LL << 24) + index),
                  index / 1000);
    const bool offline = percent(random) < 3;
    m.flags = MinerFlags(false, offline);
    m.setMinerStatus(percent(random) < 2 ? MinerStateEnum::failure : MinerStateEnum::mining);
    m.unlocked = percent(random) < 90;
    m.mac = QStringLiteral("AA:BB:CC:%1:%2:%3")
                .arg(index >> 16 & 0xff, 2, 16, QLatin1Char('0'))
                .arg(index >> 8 & 0xff, 2, 16, QLatin1Char('0'))
                .arg(index & 0xff, 2, 16, QLatin1Char('0'));
    m.model = QString::fromLatin1(models[random() % models.size()]);
    m.serial = QStringLiteral("SN%1").arg(index);
    m.hashrate = Hashrate{80 + std::uniform_real_distribution<double>(0, 170)(random), HrMeasureEnum::tHs};
    m.instantHashrate = Hashrate{m.hashrate->hashrate * 0.98, HrMeasureEnum::tHs};
    m.power = 2500 + static_cast<int>(random() % 1500);
    m.uptime = seconds(random() % 3000000);
    m.platform = QStringLiteral("cv");
    m.firmware = FirmwareDto{.version = QStringLiteral("2024.%1").arg(random() % 12),
                             .name = QStringLiteral("build-%1").arg(random() % 40),
                             .installType = QStringLiteral("nand"),
                             .created = QDateTime(QDate(2024, 2, 28), QTime(1, 2, 3), Qt::UTC)};
    const int chip = 60 + static_cast<int>(random() % 20);
    m.chipTemp = TempRangeDto::fromList(
        {TempRangeDto{chip + 2, chip}, TempRangeDto{chip + 5, chip + 1}, TempRangeDto{chip + 3, chip - 1}});
    m.boardTemp =
        TempRangeDto::fromList({TempRangeDto{chip - 10, chip - 15}, TempRangeDto{chip - 8, chip - 14},
                                TempRangeDto{chip - 9, chip - 16}});
    m.cooling = CoolingDto{.fans = {{{4200, true}, {4380, true}, {4410, true}, {4290, true}}}, .duty = 70};
    const QString account = QStringLiteral("acc%1").arg(random() % 20);
    m.pools = {
        {{QStringLiteral("stratum+tcp://pool.example:3333"), account + QStringLiteral(".rig%1").arg(index),
          QStringLiteral("x")},
         {QStringLiteral("stratum+tcp://backup.example:443"), account + QStringLiteral(".b"), QString()},
         {QStringLiteral("stratum+tcp://last.example:25"), account + QStringLiteral(".c"), QString()}}};
    m.chainState = {{ChainStateEnum::mining, ChainStateEnum::mining, ChainStateEnum::mining}};
    m.minerPreset = QStringLiteral("3250");
    m.currentPreset = QStringLiteral("3250");
    m.chainSerials = QStringLiteral("A%1, B%1, C%1").arg(index);
    m.psuModel = QStringLiteral("APW12");
    return m;
}

MinerListModifiers modifiers()
{
    using F = MinerFieldEnum;
    MinerListModifiers::Filters filters;
    filters.set(F::model, MinerFilterString{F::model,
                                            {QString::fromLatin1(models[0]), QString::fromLatin1(models[1]),
                                             QString::fromLatin1(models[4])},
                                            true});
    filters.set(F::power, MinerFilterNumeric{F::power, MinerFilterComparisonTypeEnum::greater, 3000});
    return MinerListModifiers({{F::hashrate, OrderingDirectionEnum::desc}},
                              MinerListModifiers::Directions{{F::model, OrderingDirectionEnum::asc}},
                              std::move(filters), {}, QStringLiteral("ACC1"));
}

// Taken from the pool as the miners service takes it: moved, not copied.
QCoro::Task<MinerListModificationResult> listOf(IsolateResult<MinerListModificationResult> result)
{
    auto taking = result.taken();
    co_return co_await std::move(taking);
}

std::vector<MinerFields> fleet()
{
    std::mt19937 random(7);
    std::vector<MinerFields> records;
    records.reserve(recordCount);
    for (int i = 0; i < recordCount; ++i)
        records.push_back(device(i, random));
    return records;
}

// From handing the copies of the records to the pool to the result on the main thread; the
// copying itself, on the main thread, is left out. The miners service moves its list of copies
// into the pool, so each run is handed a list made beforehand, not copied when handed.
void listModifiers(benchmark::State &state)
{
    MinerListModifiers::Copies copies;
    for (MinerFields &record : fleet())
        copies.push_back(std::make_shared<const MinerFields>(std::move(record)));
    const MinerListModifiers list = modifiers();

    for (auto _ : state) {
        state.PauseTiming();
        MinerListModifiers::Copies handed = copies;
        state.ResumeTiming();
        benchmark::DoNotOptimize(runToEnd(listOf(list.applyToCopies(std::move(handed)))));
    }
}
BENCHMARK(listModifiers)->Iterations(5)->Unit(benchmark::kMillisecond);

// The main thread's part of a computation after every record changed: a detached copy of each.
void recordCopies(benchmark::State &state)
{
    const std::vector<MinerFields> records = fleet();
    for (auto _ : state) {
        MinerListModifiers::Copies copies;
        copies.reserve(records.size());
        for (const MinerFields &record : records)
            copies.push_back(std::make_shared<const MinerFields>(record.copy()));
        state.PauseTiming();
        copies.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(recordCopies)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    IsolateService::initialize(SettingsService::initialize(AppSettings::defaults()));
    FigureReporter reporter;
    reporter.run(argc, argv);
    IsolateService::dispose();
    SettingsService::dispose();

    printFigure("list_modifiers_100k", reporter.secondsPerIteration("listModifiers/iterations:5") * 1000,
                "ms", 50);
    printFigure("list_record_copies_100k", reporter.secondsPerIteration("recordCopies/iterations:5") * 1000,
                "ms");
    return 0;
}
