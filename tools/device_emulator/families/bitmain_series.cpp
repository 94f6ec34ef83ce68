/*
 * Builds the older firmware's statistics from a fixed table of series and the device record. A
 * caller looks up the series with olderSeriesOf(), which gives null for a newer model, and passes
 * it to olderStatsEntries(), which derives the rates, temperatures and fan speeds from it. No
 * state is kept between calls, so the varied readings are drawn anew each time.
 */
#include "families/bitmain_series.h"

#include <QRandomGenerator>
#include <array>

namespace {

constexpr int lastChain = 16;

// The lookup takes the first prefix that fits, so a longer prefix has to stand before a shorter
// one that it begins with.
constexpr auto olderSeries = std::to_array<AntminerSeries>({
    {"Antminer Z", "ZCASH0", "CGMiner", "4.9.0", 140, 1, 3, 58, 82, 0},
    {"Antminer S9", "BC50", "BMMiner", "2.0.0", 13500, 6, 3, 58, 75, 495},
    {"Antminer L3", "L30", "CGMiner", "4.9.0", 504, 1, 4, 44, 52, 0},
    {"Antminer D3", "D30", "BMMiner", "1.0.0", 19300, 1, 3, 54, 70, 0},
    {"Antminer E3", "E30", "BMMiner", "1.0.0", 190, 1, 3, 50, 64, 0},
});

} // namespace

double jitter(double value)
{
    // bounded(0.06) stays below 0.06, so the factor runs from 0.97 to just under 1.03, and a rate
    // of 0 stays 0.
    return value * (0.97 + QRandomGenerator::global()->bounded(0.06));
}

int readingFrom(int low)
{
    return low + QRandomGenerator::global()->bounded(8);
}

const AntminerSeries *olderSeriesOf(const DeviceRecord &device)
{
    for (const AntminerSeries &series : olderSeries)
        if (device.model.startsWith(QLatin1String(series.modelPrefix)))
            return &series;
    return nullptr;
}

Json olderStatsEntries(const DeviceRecord &device, const AntminerSeries &series, qint64 elapsed)
{
    const bool mining = device.mining;
    const double chainRate = mining ? series.average / series.chains : 0.0;
    // The quirk scales only the average: 140 becomes 140000, while each of the three chains still
    // reports about 46.67.
    const double average = mining ? series.average * (device.has(Quirk::solsAverage) ? 1000 : 1) : 0.0;
    const int fan = mining ? 5640 : 1200;
    const Json version{{series.program, series.programVersion},
                       {"Miner", "9.0.0.5"},
                       {"CompileTime", device.firmware.toStdString()},
                       {"Type", device.model.toStdString()}};
    Json entry{{"STATS", 0},
               {"ID", series.entryId},
               {"Elapsed", elapsed},
               // The firmware writes the 5-second rate as text.
               {"GHS 5s", QString::number(jitter(average), 'f', 2).toStdString()},
               {"GHS av", average},
               {"fan_num", 2},
               {"fan1", fan},
               {"fan2", fan + 120},
               {"fan3", 0}};
    // With a first chain of 6 and three chains, this holds for 6, 7 and 8.
    const auto ofChain = [&](int chain) {
        return chain >= series.firstChain && chain < series.firstChain + series.chains;
    };
    for (int chain = 1; chain <= lastChain; ++chain)
        entry["temp" + std::to_string(chain)] = ofChain(chain) ? readingFrom(series.boardTemperature) : 0;
    for (int chain = 1; chain <= lastChain; ++chain)
        entry["temp2_" + std::to_string(chain)] = ofChain(chain) ? readingFrom(series.chipTemperature) : 0;
    for (int chain = 1; chain <= lastChain; ++chain)
        entry["chain_rate" + std::to_string(chain)] =
            ofChain(chain) ? QString::number(jitter(chainRate), 'f', 2).toStdString() : std::string();
    // A series without a wattage gets no such keys at all; a device that is not mining keeps them
    // at 0.
    if (series.chainWatts > 0)
        for (int chain = series.firstChain; chain < series.firstChain + series.chains; ++chain)
            entry["chain_consumption" + std::to_string(chain)] = mining ? series.chainWatts : 0;
    return Json::array({version, entry});
}
