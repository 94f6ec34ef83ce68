#pragma once

#include "device_record.h"
#include "util/json/json.h"

#include <QString>

// The Antminer models of the older firmware generation (the Z, S9, L3, D3 and E3 series):
// they answer the older CGI scripts and report their statistics in the older cgminer entry, one
// key per hash chain ("temp6", "chain_rate6", …), through the cgminer API and through
// "/cgi-bin/miner_stats.cgi" alike.
struct AntminerSeries {
    const char *modelPrefix; // "Antminer S9"
    const char *entryId;     // the statistics entry's "ID"
    const char *program;     // the version entry's key of the miner program, and its version
    const char *programVersion;
    double average; // "GHS av" while mining, in the unit the firmware counts it in
    int firstChain; // the number of the first hash chain: 6 on the S9 builds
    int chains;
    int boardTemperature; // the lowest of a board's readings, °C
    int chipTemperature;
    int chainWatts; // what a chain draws, reported as "chain_consumptionN"; 0 for none
};

// The device's series, or none for a model of the newer generation.
const AntminerSeries *olderSeriesOf(const DeviceRecord &device);

// The two entries of the older "STATS" list: the version entry, then the statistics with the
// keys of chains 1 to 16 (the chains of the series filled in, the others 0 or empty). The
// average counts the series' unit, or the unit below its chains' rates with Quirk::solsAverage.
Json olderStatsEntries(const DeviceRecord &device, const AntminerSeries &series, qint64 elapsed);

// A rate varied by up to 3 % either way.
double jitter(double value);
// A temperature from `low` to 7 °C above it.
int readingFrom(int low);
