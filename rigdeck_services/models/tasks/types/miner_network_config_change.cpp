/*
 * Turns one line of comma-separated text into a wanted network change, and later lays that change
 * over a device's current settings. Parsing reports a bad line by exception, while applying
 * reports unusable settings by returning nothing. Between the two steps a missing or empty column
 * travels as nullopt.
 */
#include "models/tasks/types/miner_network_config_change.h"

#include "exceptions/app_exception.h"

#include <QStringList>

namespace {

// Column `number` (1-based) when the line has it and it is not empty.
std::optional<QString> column(const QStringList &columns, int number)
{
    // The size test has to come first, as it keeps the index in range: with 3 columns, a request
    // for column 4 stops there.
    if (columns.size() < number || columns[number - 1].isEmpty())
        return std::nullopt;
    return columns[number - 1];
}

} // namespace

MinerNetworkConfigChange MinerNetworkConfigChange::fromCsvFileLine(const QString &line, int index)
{
    // Empty parts are kept, so "a,,true" still has its flag in column 3.
    const auto columns = line.split(QLatin1Char(','));
    const int lineNumber = index + 1;
    const auto currentIp = column(columns, 1);
    if (!currentIp)
        throw AppException(QStringLiteral("Current ip is not provided for line %1").arg(lineNumber));
    const auto dhcp = column(columns, 3);
    // An absent column equals neither text, so this test also refuses a missing flag, and *dhcp
    // below always has a value. The match is exact: "True" or " true" fails.
    if (dhcp != QStringLiteral("true") && dhcp != QStringLiteral("false"))
        throw AppException(QStringLiteral("DHCP flag \"%1\" is neither true nor false for line %2")
                               .arg(dhcp.value_or(QString()))
                               .arg(lineNumber));
    return {
        .currentIp = *currentIp,
        .hostname = column(columns, 2),
        .dhcp = *dhcp == QStringLiteral("true"),
        .ip = column(columns, 4),
        .netmask = column(columns, 5),
        .gateway = column(columns, 6),
        .dns = {column(columns, 7), column(columns, 8)},
    };
}

std::optional<KelvoInputNetworkConfFileDto>
MinerNetworkConfigChange::toSettingsConfig(const Json &current) const
{
    if (current.is_null())
        return std::nullopt;
    std::optional<KelvoInputNetworkConfFileDto> config;
    try {
        config = KelvoInputNetworkConfFileDto::fromJson(current);
    } catch (const std::exception &) {
        return std::nullopt;
    }
    if (!config)
        return std::nullopt;
    std::vector<QString> servers;
    // Gaps are closed up, so a server given only in column 8 becomes the first entry. With none
    // given, nullopt is passed on instead of an empty list.
    for (const auto &server : dns)
        if (server && !server->isEmpty())
            servers.push_back(*server);
    return config->copyWith(dhcp, {
                                      .dnsservers = servers.empty() ? std::nullopt : std::optional(servers),
                                      .gateway = gateway,
                                      .hostname = hostname,
                                      .ipaddress = ip,
                                      .netmask = netmask,
                                  });
}
