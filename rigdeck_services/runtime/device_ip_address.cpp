#include "runtime/device_ip_address.h"

#include "exceptions/app_exception.h"
#include "util/json/json_helpers.h"

#include <QStringList>
#include <limits>

namespace {
constexpr qint64 maxIpCode = 0xFFFFFFFFLL;
constexpr int maxPort = 65535;

// Plain decimal digits only: no sign, blanks or prefixes, so that what the user typed is
// what gets scanned. Too many digits still count as a number, one out of every range.
std::optional<qint64> readDecimal(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : std::numeric_limits<qint64>::max();
}
} // namespace

DeviceIpAddress::DeviceIpAddress(qint64 ipCode, QString address, std::optional<int> port)
    : _ipCode(ipCode), _address(std::move(address)), _port(port)
{ }

std::optional<DeviceIpAddress> DeviceIpAddress::read(const QString &text, QString &fault)
{
    const QStringList pieces = text.split(u':');
    const QStringList groups = pieces.first().split(u'.');
    qint64 code = 0;
    int valuesRead = 0;
    bool outOfRange = false;
    for (const QString &group : groups) {
        const auto value = readDecimal(group);
        if (!value)
            continue;
        outOfRange = outOfRange || *value > 255;
        code = (code << 8) + (*value & 0xFF);
        ++valuesRead;
    }
    if (outOfRange || valuesRead < 4 || groups.size() != 4) {
        fault = QStringLiteral("validation.farm.invalid_ip");
        return std::nullopt;
    }

    std::optional<int> port;
    if (pieces.size() > 1) {
        if (const auto value = readDecimal(pieces.at(1))) {
            if (*value > maxPort) {
                fault = QStringLiteral("validation.farm.invalid_port");
                return std::nullopt;
            }
            port = static_cast<int>(*value);
        }
    }
    return DeviceIpAddress(code, pieces.first(), port);
}

DeviceIpAddress DeviceIpAddress::fromAddress(const QString &text)
{
    QString fault;
    if (auto address = read(text, fault))
        return *std::move(address);
    throw ValidationException(fault);
}

std::optional<DeviceIpAddress> DeviceIpAddress::tryParse(const QString &text)
{
    QString fault;
    return read(text, fault);
}

DeviceIpAddress DeviceIpAddress::fromIpCode(qint64 code, std::optional<int> port)
{
    if (code < 0 || code > maxIpCode)
        throw ValidationException(QStringLiteral("validation.farm.invalid_ip"));
    if (port && (*port < 0 || *port > maxPort))
        throw ValidationException(QStringLiteral("validation.farm.invalid_port"));
    return DeviceIpAddress(code, stringFromInt(code), port);
}

DeviceIpAddress DeviceIpAddress::fromJson(const Json &json)
{
    // The text is what a user sees of the address and the code what is scanned: the code is
    // read from the text, whatever number a file stores beside it, so that the two never
    // differ. The port has a key of its own.
    const auto text = json_helpers::required<QString>(json, "address");
    if (text.contains(u':'))
        throw ValidationException(QStringLiteral("validation.farm.invalid_ip"));
    const DeviceIpAddress address = fromAddress(text);
    const auto port = json_helpers::optional<qint64>(json, "port");
    if (port && (*port < 0 || *port > maxPort))
        throw ValidationException(QStringLiteral("validation.farm.invalid_port"));
    return DeviceIpAddress(address._ipCode, address._address,
                           port ? std::optional(static_cast<int>(*port)) : std::nullopt);
}

Json DeviceIpAddress::toJson() const
{
    return Json{{"ipCode", _ipCode}, {"address", _address}, {"port", _port}};
}

qint64 DeviceIpAddress::identityKey() const
{
    // Unsigned so that unchecked stored values cannot overflow.
    return static_cast<qint64>(static_cast<quint64>(_ipCode) +
                               (static_cast<quint64>(_port.value_or(0)) << 32));
}

std::array<int, 4> DeviceIpAddress::octets() const
{
    return codeToOctets(_ipCode);
}

DeviceIpAddress DeviceIpAddress::copyWithOctets(int last) const
{
    const auto o = octets();
    return fromAddress(QStringLiteral("%1.%2.%3.%4").arg(o[0]).arg(o[1]).arg(o[2]).arg(last));
}

QString DeviceIpAddress::toString() const
{
    return _port ? _address + u':' + QString::number(*_port) : _address;
}

QString DeviceIpAddress::hostText() const
{
    const QString dotted = stringFromInt(_ipCode);
    return _port ? dotted + u':' + QString::number(*_port) : dotted;
}

int DeviceIpAddress::compareTo(const DeviceIpAddress &other) const
{
    if (_ipCode != other._ipCode)
        return _ipCode < other._ipCode ? -1 : 1;
    if (_port && other._port && *_port != *other._port)
        return *_port < *other._port ? -1 : 1;
    return 0;
}

std::array<int, 4> DeviceIpAddress::codeToOctets(qint64 code)
{
    return {static_cast<int>((code >> 24) & 0xFF), static_cast<int>((code >> 16) & 0xFF),
            static_cast<int>((code >> 8) & 0xFF), static_cast<int>(code & 0xFF)};
}

// A scan makes one for each of tens of thousands of addresses: written digit by digit into one
// buffer rather than through four rounds of QString::arg.
QString DeviceIpAddress::stringFromInt(qint64 code)
{
    char text[16];
    char *end = text;
    for (const int octet : codeToOctets(code)) {
        if (end != text)
            *end++ = '.';
        if (octet >= 100)
            *end++ = static_cast<char>('0' + octet / 100);
        if (octet >= 10)
            *end++ = static_cast<char>('0' + octet / 10 % 10);
        *end++ = static_cast<char>('0' + octet % 10);
    }
    return QString::fromLatin1(text, end - text);
}

size_t qHash(const DeviceIpAddress &address, size_t seed) noexcept
{
    return qHash(address.identityKey(), seed);
}
