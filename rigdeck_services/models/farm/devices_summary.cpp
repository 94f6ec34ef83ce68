#include "models/farm/devices_summary.h"

#include "models/miner/miner_fields.h"
#include "models/settings/settings_json.h"
#include "util/json/json_helpers.h"

#include <QHashFunctions>
#include <functional>

namespace {

// How many devices a summary's power sums: none when it has a power but not its count.
std::optional<int> powerCountOf(const DevicesSummary &summary)
{
    if (summary.powerCount)
        return summary.powerCount;
    return summary.power ? std::nullopt : std::optional(0);
}

template <typename Operation>
DevicesSummary combine(const DevicesSummary &a, const DevicesSummary &b, Operation operation)
{
    const auto count = [&](std::optional<int> DevicesSummary::*field) {
        return std::optional<int>(operation((a.*field).value_or(0), (b.*field).value_or(0)));
    };
    const std::optional<int> countA = powerCountOf(a);
    const std::optional<int> countB = powerCountOf(b);
    const std::optional<int> powerCount =
        countA && countB ? std::optional(operation(*countA, *countB)) : std::nullopt;
    // A sum over no device that reports a power is no power at all.
    const bool powered = (a.power || b.power) && powerCount != 0;
    return {
        .hashrate = operation(a.hashrate.value_or(Hashrate::zero()), b.hashrate.value_or(Hashrate::zero())),
        .power = powered ? std::optional(operation(a.power.value_or(Power{}), b.power.value_or(Power{})))
                         : std::nullopt,
        .powerCount = powerCount,
        .deviceCount = count(&DevicesSummary::deviceCount),
        .unlockedCount = count(&DevicesSummary::unlockedCount),
        .offlineCount = count(&DevicesSummary::offlineCount),
        .errorDevices = count(&DevicesSummary::errorDevices),
        .lastScan = QDateTime::currentDateTimeUtc(),
        .isOnline = a.isOnline.value_or(false) || b.isOnline.value_or(false),
    };
}

template <typename T>
std::optional<double> absoluteValue(const std::optional<T> &value)
{
    return value ? std::optional(value->absoluteValue()) : std::nullopt;
}

QString textOrNull(const std::optional<int> &value)
{
    return value ? QString::number(*value) : QStringLiteral("null");
}
} // namespace

DevicesSummary DevicesSummary::empty()
{
    return {.hashrate = Hashrate::zero(),
            .powerCount = 0,
            .deviceCount = 0,
            .unlockedCount = 0,
            .offlineCount = 0,
            .errorDevices = 0,
            .isOnline = false};
}

DevicesSummary DevicesSummary::singleMinerSummary(const MinerFields &fields)
{
    const bool offline = fields.flags.isOffline();
    const std::optional<Power> power = Power::fromMiner(fields);
    return {
        .hashrate = fields.hashrate.value_or(Hashrate::zero()),
        .power = power,
        .powerCount = power ? 1 : 0,
        .deviceCount = 1,
        .unlockedCount = fields.unlocked ? 1 : 0,
        .offlineCount = offline ? 1 : 0,
        .errorDevices = !offline && fields.minerStatus() == MinerStateEnum::failure ? 1 : 0,
        .lastScan = QDateTime::currentDateTimeUtc(),
        .isOnline = !offline,
    };
}

DevicesSummary DevicesSummary::operator+(const DevicesSummary &other) const
{
    return combine(*this, other, [](const auto &a, const auto &b) { return a + b; });
}

DevicesSummary DevicesSummary::operator-(const DevicesSummary &other) const
{
    return combine(*this, other, [](const auto &a, const auto &b) { return a - b; });
}

DevicesSummary DevicesSummary::toNormalized() const
{
    DevicesSummary normalized = *this;
    if (hashrate)
        normalized.hashrate = hashrate->toNormalized();
    if (power)
        normalized.power = power->toNormalized();
    return normalized;
}

DevicesSummary DevicesSummary::copyWith(const QDateTime &lastScan) const
{
    DevicesSummary copy = *this;
    copy.lastScan = lastScan;
    copy.isOnline = false;
    return copy;
}

bool DevicesSummary::operator==(const DevicesSummary &other) const
{
    return absoluteValue(hashrate) == absoluteValue(other.hashrate) &&
           absoluteValue(power) == absoluteValue(other.power) && powerCount == other.powerCount &&
           deviceCount == other.deviceCount && unlockedCount == other.unlockedCount &&
           offlineCount == other.offlineCount && errorDevices == other.errorDevices &&
           isOnline == other.isOnline && lastScan == other.lastScan;
}

size_t DevicesSummary::hashCode() const
{
    const auto hashOf = [](const auto &value) { return value ? qHash(*value) : size_t(0); };
    return qHashMulti(0, hashOf(absoluteValue(hashrate)), hashOf(absoluteValue(power)), hashOf(powerCount),
                      hashOf(deviceCount), hashOf(unlockedCount), hashOf(offlineCount), hashOf(errorDevices),
                      hashOf(isOnline), hashOf(lastScan));
}

QString DevicesSummary::toString() const
{
    return QStringLiteral("Count: %1; Unlocked: %2; Errors: %3 -- %4")
        .arg(textOrNull(deviceCount), textOrNull(unlockedCount), textOrNull(errorDevices),
             hashrate ? hashrate->toString() : QStringLiteral("null"));
}

DevicesSummary DevicesSummary::fromJson(const Json &json)
{
    using settings_json::optionalInteger;
    return {
        .hashrate = json_helpers::optional<Hashrate>(json, "hashrate"),
        .power = json_helpers::optional<Power>(json, "power"),
        .deviceCount = optionalInteger(json, "deviceCount", settings_json::anyInteger),
        .unlockedCount = optionalInteger(json, "unlockedCount", settings_json::anyInteger),
        .offlineCount = optionalInteger(json, "offlineCount", settings_json::anyInteger),
        .errorDevices = optionalInteger(json, "errorDevices", settings_json::anyInteger),
        .lastScan = json_helpers::optional<QDateTime>(json, "lastScan"),
        .isOnline = json_helpers::optional<bool>(json, "isOnline"),
    };
}

Json DevicesSummary::toJson() const
{
    return Json{{"hashrate", hashrate},         {"power", power},
                {"deviceCount", deviceCount},   {"unlockedCount", unlockedCount},
                {"offlineCount", offlineCount}, {"errorDevices", errorDevices},
                {"lastScan", lastScan},         {"isOnline", isOnline}};
}
