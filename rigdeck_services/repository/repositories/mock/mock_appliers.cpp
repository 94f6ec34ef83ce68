/*
 * Invents the readings of simulated miners and writes them straight into the miner's record. A
 * full read fills in the identity values that are missing and then runs the statistics step, which
 * looks up the model's table row and scatters the readings around it. Model, MAC, serial, pools
 * and miner.hashrate are kept once set, so a device stays recognisable from read to read.
 */
#include "repository/repositories/mock/mock_appliers.h"

#include "device_api/device_apis/mock/mock_api_session.h"
#include "models/miner/miner.h"

#include <QDateTime>
#include <algorithm>
#include <random>
#include <vector>

namespace {

// The appliers' generator, one per thread, seeded with the time of its first use; apart
// from the device API's.
std::mt19937_64 &generator()
{
    thread_local std::mt19937_64 generator(static_cast<quint64>(QDateTime::currentMSecsSinceEpoch()));
    return generator;
}

int randomBelow(int bound)
{
    // Both ends of the distribution are included, hence bound - 1: a bound of 10 gives 0 to 9. The
    // bound must be at least 1.
    return std::uniform_int_distribution<int>(0, bound - 1)(generator());
}

double randomUnit()
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator());
}

std::vector<int> randomList(int count, int base, int spread)
{
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(base + randomBelow(spread));
    return values;
}

// The address code in hexadecimal, twelve digits, in upper-case pairs: 10.0.0.1 gives
// 00:00:0A:00:00:01.
QString macFromAddress(const DeviceIpAddress &address)
{
    const QString digits =
        QString::number(address.ipCode(), 16).rightJustified(12, QLatin1Char('0')).toUpper();
    QStringList pairs;
    for (qsizetype i = 0; i < digits.size(); i += 2)
        pairs << digits.mid(i, 2);
    return pairs.join(QLatin1Char(':'));
}

// The address code in lower-case hexadecimal, read backwards: 10.0.0.1 gives 100000a.
QString serialFromAddress(const DeviceIpAddress &address)
{
    QString digits = QString::number(address.ipCode(), 16);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

const mock_appliers::ModelRow &rowOf(const std::optional<QString> &model)
{
    for (const auto &row : mock_appliers::models)
        if (model == QLatin1String(row.model))
            return row;
    return mock_appliers::models.front();
}

Hashrate gigaHashrate(double value)
{
    return Hashrate{value, HrMeasureEnum::gHs}.toNormalized();
}

} // namespace

namespace mock_appliers {

void unlockApplier(Miner &miner)
{
    miner.apiSession = std::make_shared<const MockApiSession>(true);
    miner.unlocked = true;
}

void discoverApplier(Miner &miner)
{
    miner.firmware = FirmwareDto{.version = QStringLiteral("1.0.0"), .installType = QStringLiteral("nand")};
    if (!miner.model)
        miner.model = QString::fromLatin1(models[randomBelow(models.size())].model);
    if (!miner.mac)
        miner.mac = macFromAddress(miner.ip());
    if (!miner.serial)
        miner.serial = serialFromAddress(miner.ip());
    if (!miner.pools)
        miner.pools = std::vector<MinerPool>{{
            .url = QStringLiteral("stratum+tcp://pool.example.com:333"),
            .worker = QStringLiteral("worker.") + QString::number(randomBelow(10)),
            .password = QStringLiteral("x"),
        }};
    // Comes last because the statistics look up their table row by the model set above.
    updateStatsApplier(miner);
}

void updateStatsApplier(Miner &miner)
{
    using namespace std::chrono;
    const ModelRow &row = rowOf(miner.model);
    // One deviation, from -0.1 to just under 0.1, moves the current hash rate and the power
    // together.
    const double deviation = (randomUnit() - 0.5) / 5;

    miner.hashrateUnits = HrMeasureEnum::gHs;
    // Drawn once within 10 % of the table value and then kept; for 150000 GH/s that is 135000 up
    // to 165000.
    if (!miner.hashrate)
        miner.hashrate = gigaHashrate(row.gigaHashrate + (randomUnit() - 0.5) * row.gigaHashrate / 5);
    miner.instantHashrate = gigaHashrate(row.gigaHashrate + row.gigaHashrate * deviation);
    // The first read picks a start below one day, 0 to 86399 s; later ones add to the stored
    // value.
    miner.uptime =
        miner.uptime ? *miner.uptime + seconds(15) : duration_cast<microseconds>(seconds(randomBelow(86400)));
    // Power swings by 1.2 times the deviation: at 0.05 the first row gives 2700 + 0.05 * 2700 *
    // 1.2, about 2862 W, next to 157500 GH/s.
    miner.power = static_cast<int>(row.watts + deviation * row.watts * 1.2);
    miner.setMinerStatus(MinerStateEnum::mining);
    // randomList leaves out base + spread itself: four fans from 3000 to 6999 rpm, chips from 21
    // to 89 and boards from 21 to 69 degrees.
    miner.cooling = CoolingDto::fromRpmList(randomList(4, 3000, 4000));
    miner.chipTemp = TempRangeDto::fromIntList(randomList(4, 21, 69));
    miner.boardTemp = TempRangeDto::fromIntList(randomList(4, 21, 49));
}

} // namespace mock_appliers
