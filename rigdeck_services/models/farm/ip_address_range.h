#pragma once

#include "runtime/device_ip_address.h"
#include "util/json/json.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// One named, switchable run of device addresses of a network group.
//
// A valid range is a run of addresses without ports, a run of addresses that all share
// one port, or a run of ports on one address. The text syntax is either ours
// ("10.0.0.1-254", "10.0.0.1~10.0.3.7", "10.0.0.1:4028-4030") or Foreman's, a range per
// octet ("10.0.1-3.1-254", read as one contiguous run from 10.0.1.1 to 10.0.3.254).
class IpAddressRange {
public:
    // Refuses a reversed range ("validation.farm.ip_range_reverse") and one that mixes
    // ports with port-less ends or runs over both ports and addresses
    // ("validation.farm.ip_range_mixed_type").
    IpAddressRange(DeviceIpAddress start, DeviceIpAddress end, std::optional<QString> name = std::nullopt,
                   bool isEnabled = true);

    // Every rejection is a ValidationException.
    static IpAddressRange parse(const QString &text);
    static std::optional<IpAddressRange> tryParse(const QString &text);
    // Either separator of the two ends.
    static const QRegularExpression &rangeSplitter();

    // Built through the constructor: a stored invalid range raises as parsing would.
    static IpAddressRange fromJson(const Json &json);
    Json toJson() const;

    const std::optional<QString> &name() const { return _name; }
    bool isEnabled() const { return _isEnabled; }
    const DeviceIpAddress &start() const { return _start; }
    const DeviceIpAddress &end() const { return _end; }

    qint64 length() const;
    // Positions 0 to length() - 1 in ascending order; others throw std::out_of_range.
    DeviceIpAddress ipAt(qint64 index) const;
    DeviceIpAddress operator[](qint64 index) const { return ipAt(index); }
    // Whether the range runs over the ports of one address rather than over addresses.
    bool isPortRange() const;

    // Start edges, then end edges; a disabled range sorts as 0.0.0.0 to 0.0.0.0.
    int compareTo(const IpAddressRange &other) const;
    // The short text form, which parse() reads back as the same range.
    QString toString() const;

private:
    std::pair<DeviceIpAddress, DeviceIpAddress> getEdgesForComparison() const;

    static IpAddressRange parseRange(const QStringList &parts);
    static std::pair<QString, QString> getIpEdges(const QStringList &parts);
    static IpAddressRange parseForemanFormat(const QString &text);

    std::optional<QString> _name;
    bool _isEnabled;
    DeviceIpAddress _start;
    DeviceIpAddress _end;
};
