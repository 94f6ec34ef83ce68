/*
 * Reads, checks and prints one address range and counts through its addresses. Text and JSON both
 * end in the constructor, whose checks leave two shapes: a run of addresses with one shared port
 * or none, or a run of ports on one address. length(), ipAt() and toString() rely on this.
 * toString() shortens the end of a range, and getIpEdges() fills it in again from the start.
 */
#include "models/farm/ip_address_range.h"

#include "exceptions/app_exception.h"
#include "util/json/json_helpers.h"

#include <stdexcept>

namespace {
ValidationException invalidRange()
{
    return ValidationException(QStringLiteral("validation.farm.ip_range"));
}
} // namespace

IpAddressRange::IpAddressRange(DeviceIpAddress start, DeviceIpAddress end, std::optional<QString> name,
                               bool isEnabled)
    : _name(std::move(name)), _isEnabled(isEnabled), _start(std::move(start)), _end(std::move(end))
{
    if (_start > _end)
        throw ValidationException(QStringLiteral("validation.farm.ip_range_reverse"));
    const bool startHasPort = _start.port().has_value();
    if (startHasPort != _end.port().has_value())
        throw ValidationException(QStringLiteral("validation.farm.ip_range_mixed_type"));
    if (startHasPort && _start.port() != _end.port() && _start.ipCode() != _end.ipCode())
        throw ValidationException(QStringLiteral("validation.farm.ip_range_mixed_type"));
}

const QRegularExpression &IpAddressRange::rangeSplitter()
{
    // The "-" stands last in the brackets, where it means itself and not a span of characters. The
    // static keeps the pattern from being built at each call.
    static const QRegularExpression splitter(QStringLiteral("[~-]"));
    return splitter;
}

IpAddressRange IpAddressRange::parse(const QString &text)
{
    // Exactly one separator makes two parts. A lone address has none and goes to
    // parseForemanFormat(), which makes it a range of one.
    const QStringList parts = text.split(rangeSplitter());
    return parts.size() == 2 ? parseRange(parts) : parseForemanFormat(text);
}

std::optional<IpAddressRange> IpAddressRange::tryParse(const QString &text)
{
    try {
        return parse(text);
    } catch (const std::exception &) {
        // The reason is lost here; a caller that has to show it needs parse().
        return std::nullopt;
    }
}

IpAddressRange IpAddressRange::parseRange(const QStringList &parts)
{
    const auto [start, end] = getIpEdges(parts);
    return IpAddressRange(DeviceIpAddress::fromAddress(start), DeviceIpAddress::fromAddress(end));
}

std::pair<QString, QString> IpAddressRange::getIpEdges(const QStringList &parts)
{
    const QString &start = parts.at(0);
    const QString &endPart = parts.at(1);
    const QStringList endGroups = endPart.split(u'.');
    // A bare number after an address with a port is the last port. "9:80" is not bare: it
    // is the last octet with the shared port, as toString() writes fixed-port ranges.
    if (endGroups.size() == 1 && start.contains(u':') && !endPart.contains(u':'))
        return {start, start.section(u':', 0, 0) + u':' + endPart};

    QStringList startGroups = start.split(u'.');
    // Without the second check the size below could go negative: "1-2.3" has 1 group before the
    // separator and 2 after it.
    if (endGroups.size() > 4 || endGroups.size() > startGroups.size())
        throw invalidRange();
    startGroups.resize(startGroups.size() - endGroups.size());
    return {start, (startGroups + endGroups).join(u'.')};
}

IpAddressRange IpAddressRange::parseForemanFormat(const QString &text)
{
    const QStringList groups = text.split(u'.');
    if (groups.size() != 4)
        throw invalidRange();
    QStringList starts;
    QStringList ends;
    for (const QString &group : groups) {
        const QStringList bounds = group.split(rangeSplitter());
        starts << bounds.first();
        ends << bounds.last();
    }
    return IpAddressRange(DeviceIpAddress::fromAddress(starts.join(u'.')),
                          DeviceIpAddress::fromAddress(ends.join(u'.')));
}

// Stored ranges pass the constructor's checks too, so an invalid one throws. One stored without
// "isEnabled" counts as enabled.
IpAddressRange IpAddressRange::fromJson(const Json &json)
{
    return IpAddressRange(json_helpers::required<DeviceIpAddress>(json, "start"),
                          json_helpers::required<DeviceIpAddress>(json, "end"),
                          json_helpers::optional<QString>(json, "name"),
                          json_helpers::valueOr(json, "isEnabled", true));
}

Json IpAddressRange::toJson() const
{
    return Json{{"name", _name}, {"isEnabled", _isEnabled}, {"start", _start}, {"end", _end}};
}

// Testing the start's port is enough, as the constructor lets both ends have a port or neither.
// Differing ports also mean a single address.
bool IpAddressRange::isPortRange() const
{
    return _start.port() && _start.port() != _end.port();
}

qint64 IpAddressRange::length() const
{
    return (_end.ipCode() + _end.port().value_or(0)) - (_start.ipCode() + _start.port().value_or(0)) + 1;
}

DeviceIpAddress IpAddressRange::ipAt(qint64 index) const
{
    const qint64 count = length();
    if (index < 0 || index >= count)
        throw std::out_of_range(
            QStringLiteral("address index %1 is outside 0 to %2").arg(index).arg(count).toStdString());
    // The index is below length(), so the port never goes past the end's port.
    if (isPortRange())
        return DeviceIpAddress::fromIpCode(_start.ipCode(), static_cast<int>(*_start.port() + index));
    return DeviceIpAddress::fromIpCode(_start.ipCode() + index, _start.port());
}

// A disabled range stands as address code 0 at both ends, so two disabled ranges compare as equal
// whatever they hold.
std::pair<DeviceIpAddress, DeviceIpAddress> IpAddressRange::getEdgesForComparison() const
{
    if (_isEnabled)
        return {_start, _end};
    const auto nothing = DeviceIpAddress::fromIpCode(0);
    return {nothing, nothing};
}

int IpAddressRange::compareTo(const IpAddressRange &other) const
{
    const auto [start, end] = getEdgesForComparison();
    const auto [otherStart, otherEnd] = other.getEdgesForComparison();
    const int byStart = start.compareTo(otherStart);
    return byStart != 0 ? byStart : end.compareTo(otherEnd);
}

QString IpAddressRange::toString() const
{
    const QString startText = _start.toString();
    if (isPortRange())
        return startText + u'-' + QString::number(*_end.port());
    // The constructor refuses an end before the start, so this is the case of one address.
    if (!(_end > _start))
        return startText;
    const QStringList startGroups = startText.split(u'.');
    const QStringList endGroups = _end.toString().split(u'.');
    qsizetype firstDifference = 0;
    while (firstDifference < startGroups.size() && firstDifference < endGroups.size() &&
           startGroups.at(firstDifference) == endGroups.at(firstDifference))
        ++firstDifference;
    return startText + u'-' + endGroups.mid(firstDifference).join(u'.');
}
