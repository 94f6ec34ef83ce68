#include "journey_fleet.h"

#include "models/farm/farm.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <iterator>

namespace journey_fleet {

namespace {

struct Emulated {
    const char *family;
    int count;
    // A password other than the family's, which the application's unlock does not know; none: the
    // family's own.
    const char *password = nullptr;
};

// In address order from the first; the devices the journeys click on first, so that their rows
// show without scrolling.
const Emulated fleet[] = {
    {"antminer", 1, lockedAntminerPassword},
    {"antminer", 2},
    {"kelvo", 2},
    {"avalon", 2},
    {"whatsminer", 2},
    {"luxos", 2},
    {"braiins", 2},
    {"auradine", 2},
};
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

// The folder of the emulator's fleet file and traffic log, for as long as the program runs.
const QTemporaryDir &emulatorFolder()
{
    static const QTemporaryDir folder;
    return folder;
}

} // namespace

int emulatedCount()
{
    int count = 0;
    for (const Emulated &group : fleet)
        count += group.count;
    return count;
}

QStringList emulatedAddresses(const char *family)
{
    QStringList addresses;
    int at = 0;
    for (const Emulated &group : fleet) {
        for (int i = 0; i < group.count; ++i, ++at)
            if (!group.password && qstrcmp(group.family, family) == 0)
                addresses.append(offset(firstEmulated, at).toString());
    }
    return addresses;
}

QString lockedAntminer()
{
    return QString::fromLatin1(firstEmulated);
}

QStringList emulatedAddresses()
{
    QStringList addresses;
    for (int i = 0; i < emulatedCount(); ++i)
        addresses.append(offset(firstEmulated, i).toString());
    return addresses;
}

QStringList emulatorArguments()
{
    Json devices = Json::array();
    for (const Emulated &group : fleet) {
        Json spec = {{"family", group.family}, {"count", group.count}};
        if (group.password)
            spec["password"] = group.password;
        devices.push_back(std::move(spec));
    }
    devices.front()["first"] = firstEmulated;
    const QString fleetFile = emulatorFolder().filePath(QStringLiteral("fleet.json"));
    write(emulatorFolder().path(), "fleet.json", {{"devices", devices}});
    return {QStringLiteral("--fleet"), fleetFile, QStringLiteral("--traffic"), trafficLog()};
}

QString trafficLog()
{
    return emulatorFolder().filePath(QStringLiteral("traffic.jsonl"));
}

void seed(const QString &dataFolder)
{
    write(dataFolder, "farms.json",
          {{"farms", Json::array({group(simulatedGroup, firstSimulated, simulatedCount),
                                  group(emulatedGroup, firstEmulated, emulatedCount())})}});
    write(dataFolder, "defaults.json", {{"groupStatisticRefreshIntervalSeconds", 0}});
    // Rediscovery as rare as the settings dialog lets it be, so that the dialog saves them as they are.
    write(dataFolder, "settings.json",
          {{"minersService", {{"statisticsRefreshTime", 1}, {"rediscoveryIterations", 10000}}}});
}

} // namespace journey_fleet
