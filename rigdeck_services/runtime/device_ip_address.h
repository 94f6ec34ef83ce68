#pragma once

#include "util/json/json.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>
#include <optional>

// One IPv4 device address with an optional TCP port.
//
// A device is identified by its code plus its port times 2^32 (no port counting 0):
// equality, hashing and `>` use that key, never the dotted text, so "010.0.0.1" and
// "10.0.0.1" name the same device while keeping the text the user typed.
class DeviceIpAddress {
public:
    // a.b.c.d or a.b.c.d:port; "validation.farm.invalid_ip" / "validation.farm.invalid_port".
    static DeviceIpAddress fromAddress(const QString &text);
    // The same reading without an error: nothing is raised, so nothing is logged, for text that
    // may well be no address (a hover over empty space, a word being typed).
    static std::optional<DeviceIpAddress> tryParse(const QString &text);
    static DeviceIpAddress fromIpCode(qint64 code, std::optional<int> port = std::nullopt);

    // The stored text makes the address; its stored code is not read (see the definition).
    static DeviceIpAddress fromJson(const Json &json);
    Json toJson() const;

    qint64 ipCode() const { return _ipCode; }
    const QString &address() const { return _address; }
    std::optional<int> port() const { return _port; }
    qint64 identityKey() const;

    std::array<int, 4> octets() const;
    // The same /24 network with another last octet; any port is dropped.
    DeviceIpAddress copyWithOctets(int last) const;
    QString toString() const;
    // The address as a network connection names it: the dotted form of its code, whatever was
    // typed ("010.0.0.1" is 10.0.0.1, never read as octal), with ":port" when it has a port.
    QString hostText() const;

    // By code, then by port when both have one; an address with and without a port
    // compare 0 although they are different devices.
    int compareTo(const DeviceIpAddress &other) const;
    bool operator==(const DeviceIpAddress &other) const { return identityKey() == other.identityKey(); }
    bool operator>(const DeviceIpAddress &other) const { return identityKey() > other.identityKey(); }

private:
    DeviceIpAddress(qint64 ipCode, QString address, std::optional<int> port);

    // The address in the text, or nothing with the validation key of what is wrong in `fault`.
    static std::optional<DeviceIpAddress> read(const QString &text, QString &fault);
    static std::array<int, 4> codeToOctets(qint64 code);
    static QString stringFromInt(qint64 code);

    qint64 _ipCode;
    QString _address;
    std::optional<int> _port;
};

size_t qHash(const DeviceIpAddress &address, size_t seed = 0) noexcept;

template <>
struct std::hash<DeviceIpAddress> {
    size_t operator()(const DeviceIpAddress &address) const noexcept
    {
        return std::hash<qint64>()(address.identityKey());
    }
};
