#include "journey_fleet.h"

#include "models/farm/farm.h"

#include <QDir>
#include <QFile>
#include <iterator>

namespace journey_fleet {

namespace {

const char *const families[] = {"antminer", "whatsminer", "avalon", "luxos", "braiins", "auradine", "kelvo"};
constexpr int perFamily = 2;
const char *const firstEmulated = "127.97.0.1";
const char *const firstSimulated = "198.18.97.1";

DeviceIpAddress offset(const char *first, int count)
{
    return DeviceIpAddress::fromIpCode(DeviceIpAddress::fromAddress(QString::fromLatin1(first)).ipCode() +
                                       count);
}

// A group with autoscan on, scanned a minute ago with every device found online.
Json group(const QString &name, const char *first, int count)
{
    DevicesSummary summary = DevicesSummary::empty();
    summary.deviceCount = count;
    summary.unlockedCount = count;
    summary.hashrate = Hashrate(100.0 * count, HrMeasureEnum::tHs);
    summary.lastScan = QDateTime::currentDateTimeUtc().addSecs(-60);
    summary.isOnline = true;
    return Farm(name, {IpAddressRange(offset(first, 0), offset(first, count - 1))},
                {.summary = summary.toNormalized(), .autoscanEnabled = true})
        .toJson();
}

void write(const QString &folder, const char *name, const Json &content)
{
    QFile file(QDir(folder).filePath(QLatin1String(name)));
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(std::string("cannot write ") + name);
    file.write(QByteArray::fromStdString(content.dump(2)));
}

} // namespace

int emulatedCount()
{
    return int(std::size(families)) * perFamily;
}

QStringList emulatedAddresses()
{
    QStringList addresses;
    for (int i = 0; i < emulatedCount(); ++i)
        addresses.append(offset(firstEmulated, i).toString());
    return addresses;
}

QByteArray emulatedDevices()
{
    Json devices = Json::array();
    for (const char *family : families)
        devices.push_back({{"family", family}, {"count", perFamily}});
    devices.front()["first"] = firstEmulated;
    return QByteArray::fromStdString(Json{{"devices", devices}}.dump());
}

void seed(const QString &dataFolder)
{
    write(dataFolder, "farms.json",
          {{"farms", Json::array({group(simulatedGroup, firstSimulated, simulatedCount),
                                  group(emulatedGroup, firstEmulated, emulatedCount())})}});
    write(dataFolder, "defaults.json", {{"groupStatisticRefreshIntervalSeconds", 0}});
    write(dataFolder, "settings.json",
          {{"minersService", {{"statisticsRefreshTime", 1}, {"rediscoveryIterations", 1000000}}}});
}

} // namespace journey_fleet
