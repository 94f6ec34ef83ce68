/*
 * Builds network groups from values, JSON or free text and maps one running index onto the
 * addresses of their enabled ranges. The factories and copyWith() all go through the one
 * constructor, which draws a new id and makes new summary and autoscan subjects; copyWith() then
 * puts the old id back. length() and addressAt() must skip the same disabled ranges, because
 * positions count enabled addresses only.
 */
#include "models/farm/farm.h"

#include "exceptions/app_exception.h"
#include "models/farm/address_text.h"
#include "models/farm/stored_farm.h"
#include "models/settings/app_settings.h"
#include "util/json/json_helpers.h"

#include <atomic>
#include <stdexcept>

namespace {
// A missing key and a stored null both mean that the group has no time-outs of its own.
std::optional<NetworkTimeoutSettings> timeoutOverride(const Json &group)
{
    const Json *stored = json_helpers::find(group, "timeoutSettings");
    if (!stored || stored->is_null())
        return std::nullopt;
    return NetworkTimeoutSettings::overrideFromJson(*stored);
}

// A stored value of any kind as text, as the older format was read.
QString textOf(const Json &value)
{
    // dump() would leave a string in its JSON quotes, so strings are taken out directly; a number
    // such as 12 becomes "12".
    return value.is_string() ? value.get<QString>() : QString::fromStdString(value.dump());
}

// A group may be made on any thread.
quint64 newGroupId()
{
    // The atomic increment keeps two threads from drawing the same id; the first one is 1.
    static std::atomic<quint64> last{0};
    return ++last;
}
} // namespace

Farm::Farm(QString name, QList<IpAddressRange> ranges, Options options)
    : _groupId(newGroupId()), _name(std::move(name)), _description(std::move(options.description)),
      _ranges(std::move(ranges)), _unlockSettings(std::move(options.unlockSettings)),
      _timeoutSettings(std::move(options.timeoutSettings)),
      _summary(std::make_shared<StreamSubject<std::optional<DevicesSummary>>>(std::move(options.summary))),
      _autoscan(std::make_shared<StreamSubject<bool>>(options.autoscanEnabled))
{ }

Farm Farm::fromJson(const Json &json)
{
    // The "range" key alone marks the older form. It is looked for first, as the required "ranges"
    // below would make such a record fail.
    if (json_helpers::find(json, "range"))
        return fromOldRange(json);
    const Json &ranges = json.at("ranges");
    // The loop below would also run over an object's values, or over nothing for null, so the type
    // is checked first.
    if (!ranges.is_array())
        throw std::invalid_argument("\"ranges\" must be a list");
    QList<IpAddressRange> parsedRanges;
    for (const Json &range : ranges)
        parsedRanges.append(IpAddressRange::fromJson(range));

    return Farm(json.at("name").get<QString>(), std::move(parsedRanges),
                {
                    .description = json_helpers::optional<QString>(json, "description"),
                    .unlockSettings = json_helpers::optional<UnlockSettings>(json, "unlockSettings"),
                    .timeoutSettings = timeoutOverride(json),
                    .summary = json_helpers::optional<DevicesSummary>(json, "summary"),
                    .autoscanEnabled = json_helpers::valueOr(json, "autoscanEnabled", false),
                });
}

std::optional<NetworkTimeoutSettings> Farm::timeoutsUnder(const AppSettings &settings) const
{
    if (!_timeoutSettings)
        return std::nullopt;
    return _timeoutSettings->withinTaskTimeout(settings.isolates.isolateTaskTimeout);
}

Farm Farm::fromOldRange(const Json &json)
{
    const auto range = IpAddressRange::parse(textOf(json.at("range")));
    const Json *description = json_helpers::find(json, "descr");
    return Farm(range.toString(), {range},
                {.description = description && !description->is_null() ? std::optional(textOf(*description))
                                                                       : std::nullopt});
}

Json Farm::toJson() const
{
    return StoredFarm::of(*this).toJson();
}

Farm Farm::parse(const QString &text)
{
    return ofRanges(address_text::read(text).ranges);
}

Farm Farm::ofRanges(QList<IpAddressRange> ranges)
{
    // The name has to be taken before the list is moved into the group.
    const QString name = ranges.isEmpty() ? QString() : ranges.first().toString();
    return Farm(name, std::move(ranges));
}

Farm Farm::copyWith(const Changes &changes) const
{
    // An absent change means "keep", so the totals and unlock methods can be replaced here but not
    // cleared. The summary and the switch are read from the subjects as they stand now.
    Farm copy(changes.name.value_or(_name), _ranges,
              {
                  .description = _description,
                  .unlockSettings = changes.unlockSettings ? changes.unlockSettings : _unlockSettings,
                  .timeoutSettings = _timeoutSettings,
                  .summary = changes.totals ? changes.totals : summary(),
                  .autoscanEnabled = autoscanEnabled(),
              });
    // Replaces the id the constructor has just drawn, which is then never used.
    copy._groupId = _groupId;
    return copy;
}

Farm Farm::reset() const
{
    return copyWith({});
}

// Ranges are not merged: an address that lies in two enabled ranges counts twice.
qint64 Farm::length() const
{
    qint64 total = 0;
    for (const auto &range : _ranges)
        if (range.isEnabled())
            total += range.length();
    return total;
}

void Farm::checkScanSize() const
{
    // The limit itself is allowed: 16777216 addresses pass, one more throws.
    if (const qint64 count = length(); count > maxScanAddresses)
        throw ValidationException(
            QStringLiteral("The ranges hold %1 addresses; at most %2 can be scanned at once")
                .arg(count)
                .arg(maxScanAddresses));
}

DeviceAddressTuple Farm::addressAt(qint64 index) const
{
    const qint64 count = length();
    if (index < 0 || index >= count)
        throw std::out_of_range(
            QStringLiteral("address index %1 is outside 0 to %2").arg(index).arg(count).toStdString());
    // With ranges of 5 addresses, 3 disabled ones and 10, index 7 passes the first 5, skips the
    // disabled range and gives range 2, position 7 - 5 = 2. The range index still counts the
    // disabled range.
    qint64 passed = 0;
    for (qsizetype rangeIndex = 0; rangeIndex < _ranges.size(); ++rangeIndex) {
        const auto &range = _ranges.at(rangeIndex);
        if (!range.isEnabled())
            continue;
        if (index < passed + range.length())
            return DeviceAddressTuple(rangeIndex, index - passed, *this);
        passed += range.length();
    }
    // Reached only if this loop and length() were to count differently, as the index is already
    // within the length.
    throw std::logic_error("address index within the length but in no range");
}

DeviceAddressTuple Farm::operator[](qint64 index) const
{
    return addressAt(index);
}

// Equal sizes are settled first, so one index serves both lists. Order matters: the same ranges
// listed differently do not compare as equal. Names play no part.
int Farm::compareAddresses(const Farm &other) const
{
    if (_ranges.size() != other._ranges.size())
        return _ranges.size() < other._ranges.size() ? -1 : 1;
    for (qsizetype i = 0; i < _ranges.size(); ++i)
        if (const int order = _ranges.at(i).compareTo(other._ranges.at(i)); order != 0)
            return order;
    return 0;
}

QString Farm::limitedName() const
{
    // A name of 24 characters stays whole and one of 25 becomes 21 + 3 = 24, so the result is
    // never longer than 24.
    return _name.size() < 25 ? _name : _name.left(21) + QStringLiteral("...");
}

QString Farm::toString() const
{
    return QStringLiteral("%1: %2 (%3)")
        .arg(_name, _ranges.isEmpty() ? QStringLiteral("null") : _ranges.first().toString())
        .arg(_ranges.size());
}
