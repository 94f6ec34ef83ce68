#include "repository/repositories/mock/mock_repository.h"

#include "device_api/device_apis/mock/mock_api_session.h"
#include "models/miner/miner.h"
#include "models/tasks/implementations/refresh_statistics_task.h"
#include "models/tasks/implementations/unlock_task.h"
#include "models/tasks/implementations/update_statistics_task.h"

#include <QDateTime>
#include <algorithm>
#include <random>
#include <vector>

namespace {

// The simulated calls of the receivers: (20, 50) ms scaled by each factor in turn. The
// unlock makes the first, the statistics read the first two, the full read all four.
constexpr std::array<double, 4> callScales{1.0, 1.15, 1.3, 1.5};

QCoro::Task<void> makeCalls(std::shared_ptr<const MockDeviceApi> api, DeviceApiRequest<bool> request,
                            int calls)
{
    if (!request.data)
        co_return;
    std::vector<QCoro::Task<void>> running;
    for (int i = 0; i < calls; ++i)
        running.push_back(api->mockApiCall(request, 20 * callScales[i], 50 * callScales[i]));
    for (auto &call : running)
        co_await call;
}

// The appliers' generator, one per thread, seeded with the time of its first use; apart
// from the device API's.
std::mt19937_64 &generator()
{
    thread_local std::mt19937_64 generator(static_cast<quint64>(QDateTime::currentMSecsSinceEpoch()));
    return generator;
}

int randomBelow(int bound)
{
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

const MockRepository::ModelRow &rowOf(const std::optional<QString> &model)
{
    for (const auto &row : MockRepository::models)
        if (model == QLatin1String(row.model))
            return row;
    return MockRepository::models.front();
}

Hashrate gigaHashrate(double value)
{
    return Hashrate{value, HrMeasureEnum::gHs}.toNormalized();
}

} // namespace

MockRepository::MockRepository(std::shared_ptr<const MockDeviceApi> api)
    : Repository({
          handlerOf<UnlockTask>(Handler{
              .dataReceiver = waitingReceiver(api, 1),
              .dataApplier = [](const auto &, Miner &miner) { unlockApplier(miner); },
              .availableWhenLocked = true,
          }),
          handlerOf<RefreshStatisticsTask>(Handler{
              .dataReceiver = waitingReceiver(api, 4),
              .dataApplier = [](const auto &, Miner &miner) { discoverApplier(miner); },
          }),
          handlerOf<UpdateStatisticsTask>(Handler{
              .dataReceiver = waitingReceiver(api, 2),
              .dataApplier = [](const auto &, Miner &miner) { updateStatsApplier(miner); },
          }),
      })
{ }

DeviceApiRequest<std::any> MockRepository::getDeviceBaseApiRequest(const MinersTask &task, const Miner &miner,
                                                                   int iteration) const
{
    return Repository::getDeviceBaseApiRequest(task, miner, iteration).copyWithData(std::any(true));
}

MockRepository::Handler::Receiver MockRepository::waitingReceiver(std::shared_ptr<const MockDeviceApi> api,
                                                                  int calls)
{
    return [api = std::move(api), calls](DeviceApiRequest<bool> request) {
        return makeCalls(api, std::move(request), calls);
    };
}

void MockRepository::unlockApplier(Miner &miner)
{
    miner.apiSession = std::make_shared<const MockApiSession>(true);
    miner.unlocked = true;
}

void MockRepository::discoverApplier(Miner &miner)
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
    updateStatsApplier(miner);
}

void MockRepository::updateStatsApplier(Miner &miner)
{
    using namespace std::chrono;
    const ModelRow &row = rowOf(miner.model);
    // One deviation, from -0.1 to just under 0.1, moves the current hash rate and the power
    // together.
    const double deviation = (randomUnit() - 0.5) / 5;

    miner.hashrateUnits = HrMeasureEnum::gHs;
    if (!miner.hashrate)
        miner.hashrate = gigaHashrate(row.gigaHashrate + (randomUnit() - 0.5) * row.gigaHashrate / 5);
    miner.instantHashrate = gigaHashrate(row.gigaHashrate + row.gigaHashrate * deviation);
    miner.uptime =
        miner.uptime ? *miner.uptime + seconds(15) : duration_cast<microseconds>(seconds(randomBelow(86400)));
    miner.power = static_cast<int>(row.watts + deviation * row.watts * 1.2);
    miner.setMinerStatus(MinerStateEnum::mining);
    miner.cooling = CoolingDto::fromRpmList(randomList(4, 3000, 4000));
    miner.chipTemp = TempRangeDto::fromIntList(randomList(4, 21, 69));
    miner.boardTemp = TempRangeDto::fromIntList(randomList(4, 21, 49));
}
