#include "journey_fleet.h"

#include "models/farm/farm.h"
#include "repository/device_families.h"
#include "services/presets_service/presets_storage_dto.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <iterator>
#include <vector>

namespace journey_fleet {

namespace {

struct Emulated {
    const char *family;
    int count;
    // A password other than the family's, which the application's unlock does not know; none: the
    // family's own.
    const char *password = nullptr;
};

const char *emulatorKey(FirmwareVendorEnum member)
{
    return deviceFamily(member).emulatorKey;
}

// In address order from the first: the Antminer the application cannot unlock, then two devices
// of every family the emulator serves, in the families' order.
const std::vector<Emulated> &fleet()
{
    static const std::vector<Emulated> groups = [] {
        std::vector<Emulated> all{{emulatorKey(FirmwareVendorEnum::bitmain), 1, lockedAntminerPassword}};
        for (const char *family : emulatorKeys())
            all.push_back({family, 2});
        return all;
    }();
    return groups;
}
const char *const firstSimulated = "198.18.97.1";

// 127.97.0.1, or 127.N.0.1 with N from RIGDECK_JOURNEY_BLOCK: two trees can then run their
// journeys side by side without their emulators taking each other's addresses.
QString firstEmulated()
{
    bool valid = false;
    const int block = qEnvironmentVariableIntValue("RIGDECK_JOURNEY_BLOCK", &valid);
    return QStringLiteral("127.%1.0.1").arg(valid && block > 0 && block < 255 ? block : 97);
}

DeviceIpAddress offset(const QString &first, int count)
{
    return DeviceIpAddress::fromIpCode(DeviceIpAddress::fromAddress(first).ipCode() + count);
}

// A group with autoscan on, scanned a minute ago with every device found online.
Json group(const QString &name, const QString &first, int count)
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

// The pools every emulated device starts with: a main pool and two fallbacks, each with a
// worker of its own.
Json startingPools()
{
    Json pools = Json::array();
    for (const char *pool : {"main", "backup", "spare"})
        pools.push_back({{"url", std::string("stratum+tcp://") + pool + ".pool.example:3333"},
                         {"user", std::string("fleet.") + pool},
                         {"pass", "x"}});
    return pools;
}

Json poolPresets()
{
    NamedMap<PoolPreset> presets;
    for (const QString &name : seededPoolPresets) {
        PoolPreset preset;
        preset.name = name;
        preset.data = {PoolChange{.poolIndex = 0,
                                  .url = QStringLiteral("stratum+tcp://%1.example:3333")
                                             .arg(name.section(QLatin1Char(' '), 0, 0).toLower()),
                                  .worker = QStringLiteral("rig{ip4}"),
                                  .pass = QStringLiteral("x")},
                       std::nullopt, std::nullopt};
        presets.emplace(name, std::move(preset));
    }
    return PresetsStorageDto{.pools = std::move(presets)}.toJson();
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
    for (const Emulated &group : fleet())
        count += group.count;
    return count;
}

QStringList emulatedAddresses(FirmwareVendorEnum member)
{
    const char *family = emulatorKey(member);
    QStringList addresses;
    int at = 0;
    for (const Emulated &group : fleet()) {
        for (int i = 0; i < group.count; ++i, ++at)
            if (!group.password && qstrcmp(group.family, family) == 0)
                addresses.append(offset(firstEmulated(), at).toString());
    }
    return addresses;
}

QString lockedAntminer()
{
    return firstEmulated();
}

QString slowRebootKelvo()
{
    return offset(firstEmulated(), 200).toString();
}

QStringList emulatedAddresses()
{
    QStringList addresses;
    for (int i = 0; i < emulatedCount(); ++i)
        addresses.append(offset(firstEmulated(), i).toString());
    return addresses;
}

QStringList emulatorArguments()
{
    Json devices = Json::array();
    for (const Emulated &group : fleet()) {
        Json spec = {{"family", group.family}, {"count", group.count}, {"pools", startingPools()}};
        if (group.password)
            spec["password"] = group.password;
        devices.push_back(std::move(spec));
    }
    devices.front()["first"] = firstEmulated();
    devices.push_back({{"family", emulatorKey(FirmwareVendorEnum::kelvo)},
                       {"first", slowRebootKelvo()},
                       {"pools", startingPools()},
                       {"misbehaviour", "trickle"},
                       {"only", "POST /api/v1/system/reboot"},
                       {"trickle-every", "25ms"}});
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
          {{"farms", Json::array({group(simulatedGroup, QString::fromLatin1(firstSimulated), simulatedCount),
                                  group(emulatedGroup, firstEmulated(), emulatedCount())})}});
    write(dataFolder, "defaults.json", {{"groupStatisticRefreshIntervalSeconds", 0}});
    // Rediscovery as rare as the settings dialog lets it be, so that the dialog saves them as they are.
    write(dataFolder, "settings.json",
          {{"minersService", {{"statisticsRefreshTime", 1}, {"rediscoveryIterations", 10000}}}});
    write(dataFolder, "presets.json", poolPresets());
}

} // namespace journey_fleet
