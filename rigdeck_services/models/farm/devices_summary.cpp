/*
 * Adds, subtracts, compares and stores the totals of devices. One device's fields become plain
 * figures in figuresOf(), which the single-device summary and the tally both use, so the two count
 * a device alike. Sums and differences of summaries go through combine() and get their time from
 * madeNow(); the tally keeps running figures and takes the time once, in summary(). Power is
 * combined together with the number of devices that report one, because a missing power must stay
 * apart from 0 W.
 */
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
    // Totals read from JSON carry no count. Without a power the count is surely 0; with one it
    // stays unknown.
    if (summary.powerCount)
        return summary.powerCount;
    return summary.power ? std::nullopt : std::optional(0);
}

// The power of a sum or difference of figures whose powers sum over `powerCount` devices.
template <typename Operation>
std::optional<Power> combinedPower(const std::optional<Power> &a, const std::optional<Power> &b,
                                   std::optional<int> powerCount, Operation operation)
{
    // A sum over no device that reports a power is no power at all.
    if (!(a || b) || powerCount == 0)
        return std::nullopt;
    // One side has a power here, so Power{} stands in for at most one missing side. An unknown
    // count does not equal 0, so totals read from a file keep their power in a sum.
    return operation(a.value_or(Power{}), b.value_or(Power{}));
}

// The figures of the sum or difference, without its time.
template <typename Operation>
DevicesSummary combine(const DevicesSummary &a, const DevicesSummary &b, Operation operation)
{
    // Takes a pointer to the member, so one lambda serves the four plain counts. An absent count
    // enters as 0 and the result is always present.
    const auto count = [&](std::optional<int> DevicesSummary::*field) {
        return std::optional<int>(operation((a.*field).value_or(0), (b.*field).value_or(0)));
    };
    const std::optional<int> countA = powerCountOf(a);
    const std::optional<int> countB = powerCountOf(b);
    // One unknown side makes the result unknown. A side without a power counts as 0 devices, so 5
    // plus such a side is still a known 5.
    const std::optional<int> powerCount =
        countA && countB ? std::optional(operation(*countA, *countB)) : std::nullopt;
    return {
        .hashrate = operation(a.hashrate.value_or(Hashrate::zero()), b.hashrate.value_or(Hashrate::zero())),
        .power = combinedPower(a.power, b.power, powerCount, operation),
        .powerCount = powerCount,
        .deviceCount = count(&DevicesSummary::deviceCount),
        .unlockedCount = count(&DevicesSummary::unlockedCount),
        .offlineCount = count(&DevicesSummary::offlineCount),
        .errorDevices = count(&DevicesSummary::errorDevices),
        .isOnline = a.isOnline.value_or(false) || b.isOnline.value_or(false),
    };
}

// Generic, so that the same sum works for counts, rates and powers; operator+ and both
// DevicesTally::add() methods share it.
const auto plus = [](const auto &a, const auto &b) { return a + b; };

// The clock is read here alone, which keeps combine() and minerFigures() free of it. The summary
// is taken by value, so the caller's own is not changed.
DevicesSummary madeNow(DevicesSummary summary)
{
    summary.lastScan = QDateTime::currentDateTimeUtc();
    return summary;
}

// What one device adds to totals: offline devices are not counted as failed.
struct DeviceFigures {
    Hashrate hashrate;
    std::optional<Power> power;
    bool unlocked;
    bool offline;
    bool failed;
};

// A device that is offline but still shows the failure state counts as offline only, so no device
// is in both counts.
DeviceFigures figuresOf(const MinerFields &fields)
{
    const bool offline = fields.flags.isOffline();
    return {.hashrate = fields.hashrate.value_or(Hashrate::zero()),
            .power = Power::fromMiner(fields),
            .unlocked = fields.unlocked,
            .offline = offline,
            .failed = !offline && fields.minerStatus() == MinerStateEnum::failure};
}

// One device's figures, without a time.
DevicesSummary minerFigures(const MinerFields &fields)
{
    // The power count is 1 exactly when there is a power; combinedPower() relies on the two going
    // together.
    const DeviceFigures device = figuresOf(fields);
    return {
        .hashrate = device.hashrate,
        .power = device.power,
        .powerCount = device.power ? 1 : 0,
        .deviceCount = 1,
        .unlockedCount = device.unlocked ? 1 : 0,
        .offlineCount = device.offline ? 1 : 0,
        .errorDevices = device.failed ? 1 : 0,
        .isOnline = !device.offline,
    };
}

// An absent value stays absent instead of becoming 0, so comparison tells "unknown" from "zero".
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

// The power is left absent beside a power count of 0: that says no device reported one, so a sum
// that starts here still knows its count.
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
    return madeNow(minerFigures(fields));
}

DevicesSummary DevicesSummary::operator+(const DevicesSummary &other) const
{
    return madeNow(combine(*this, other, plus));
}

// Taking away all the devices that reported a power, say 2 - 2, brings the power count to 0, and
// the result then has no power instead of 0 W.
DevicesSummary DevicesSummary::operator-(const DevicesSummary &other) const
{
    return madeNow(combine(*this, other, [](const auto &a, const auto &b) { return a - b; }));
}

// Only the rate and the power have units to normalize; counts, time and online flag come over with
// the copy.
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
    // The parameter hides the member of the same name, so this stores the time passed in, not the
    // old one.
    copy.lastScan = lastScan;
    copy.isOnline = false;
    return copy;
}

// The time takes part, so two sums of the same devices made at different moments are not equal.
bool DevicesSummary::operator==(const DevicesSummary &other) const
{
    return absoluteValue(hashrate) == absoluteValue(other.hashrate) &&
           absoluteValue(power) == absoluteValue(other.power) && powerCount == other.powerCount &&
           deviceCount == other.deviceCount && unlockedCount == other.unlockedCount &&
           offlineCount == other.offlineCount && errorDevices == other.errorDevices &&
           isOnline == other.isOnline && lastScan == other.lastScan;
}

// Must use the same members and the same absolute values as operator==, or equal summaries could
// hash differently. An absent member adds 0; a clash with a real value is harmless, as equality
// decides.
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
    // The power count is not among the stored members, so it stays unknown here, and so does that
    // of a sum with these totals if they have a power.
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

// Since the power count is not written, a summary that had one does not equal itself after being
// stored and read back.
Json DevicesSummary::toJson() const
{
    return Json{{"hashrate", hashrate},         {"power", power},
                {"deviceCount", deviceCount},   {"unlockedCount", unlockedCount},
                {"offlineCount", offlineCount}, {"errorDevices", errorDevices},
                {"lastScan", lastScan},         {"isOnline", isOnline}};
}

void DevicesTally::add(const MinerFields &fields)
{
    const DeviceFigures device = figuresOf(fields);
    _hashrate = _hashrate + device.hashrate;
    // The count must grow before the power is combined: with the old count of 0, combinedPower()
    // would drop the first reported power.
    _powerCount += device.power ? 1 : 0;
    _power = combinedPower(_power, device.power, _powerCount, plus);
    ++_deviceCount;
    _unlockedCount += device.unlocked ? 1 : 0;
    _offlineCount += device.offline ? 1 : 0;
    _errorDevices += device.failed ? 1 : 0;
    _online = _online || !device.offline;
    _summed = true;
}

// Joins two partial tallies without going back to their devices; the power count again comes
// before the power.
void DevicesTally::add(const DevicesTally &other)
{
    _hashrate = _hashrate + other._hashrate;
    _powerCount += other._powerCount;
    _power = combinedPower(_power, other._power, _powerCount, plus);
    _deviceCount += other._deviceCount;
    _unlockedCount += other._unlockedCount;
    _offlineCount += other._offlineCount;
    _errorDevices += other._errorDevices;
    _online = _online || other._online;
    // Set even when the other tally is empty, just as operator+ stamps the sum of two empty
    // summaries.
    _summed = true;
}

DevicesSummary DevicesTally::summary() const
{
    const DevicesSummary figures{.hashrate = _hashrate,
                                 .power = _power,
                                 .powerCount = _powerCount,
                                 .deviceCount = _deviceCount,
                                 .unlockedCount = _unlockedCount,
                                 .offlineCount = _offlineCount,
                                 .errorDevices = _errorDevices,
                                 .isOnline = _online};
    // Reading does not reset the tally: more devices can be added afterwards, and each later call
    // takes a new time.
    return _summed ? madeNow(figures) : figures;
}
