/*
 * Assembles the pieces of cgminer replies. A command is looked up in a family's table and its
 * handler's bytes go back untouched; handlers can wrap their lists in the success or error
 * envelope and fill them from the device record. The device's figures come from its record and
 * address, not from random draws, so repeated queries agree with each other while devices differ.
 */
#include "protocols/cgminer_dialect.h"

#include <QDateTime>
#include <chrono>

namespace cgminer_dialect {

QByteArray answer(const Commands &commands, const CgminerCommand &command, DeviceContext &context)
{
    // Names are compared exactly, case included, and the first match wins. A name missing from the
    // table falls through to the API's own error.
    for (const auto &[name, handler] : commands)
        if (command.command == QLatin1String(name))
            return handler(command, context);
    return cgminerText(cgminerInvalidCommand());
}

Json success(int code, const QString &message, const QString &description, const char *key, Json list)
{
    return Json{{"STATUS", Json::array({Json{{"STATUS", "S"},
                                             {"When", QDateTime::currentSecsSinceEpoch()},
                                             {"Code", code},
                                             {"Msg", message.toStdString()},
                                             {"Description", description.toStdString()}}})},
                {key, std::move(list)},
                {"id", 1}};
}

Json error(int code, const QString &message, const QString &description)
{
    // The shared status reply puts "cgminer" in Description, so the firmware's own text has to
    // overwrite it afterwards.
    Json reply = cgminerStatusReply("E", code, message);
    reply["STATUS"][0]["Description"] = description.toStdString();
    return reply;
}

Json poolList(const DeviceRecord &device)
{
    Json pools = Json::array();
    for (qsizetype slot = 0; slot < device.pools.size(); ++slot) {
        const PoolRecord &pool = device.pools.at(slot);
        // Only the first pool of a mining device carries work; the other slots, and all slots of
        // an idle device, show the resting counters.
        const bool active = slot == 0 && device.mining;
        pools.push_back(
            Json{{"POOL", slot},
                 {"URL", pool.url.toStdString()},
                 {"Status", "Alive"},
                 {"Priority", slot},
                 {"Quota", 1},
                 {"Long Poll", "N"},
                 {"Getworks", active ? 3951 : 3},
                 {"Accepted", active ? 4057 : 0},
                 {"Rejected", active ? 11 : 0},
                 {"Discarded", 0},
                 {"Stale", 0},
                 {"Get Failures", 0},
                 {"Remote Failures", 0},
                 {"User", pool.user.toStdString()},
                 {"Last Share Time", active ? "0:00:03" : "0"},
                 {"Diff1 Shares", 0},
                 {"Proxy Type", ""},
                 {"Proxy", ""},
                 {"Difficulty Accepted", active ? 1305083904.0 : 0.0},
                 {"Difficulty Rejected", 0.0},
                 {"Difficulty Stale", 0.0},
                 {"Last Share Difficulty", 524288.0},
                 {"Has Stratum", true},
                 {"Stratum Active", active},
                 {"Stratum URL", active ? pool.url.section(QLatin1String("://"), -1).toStdString() : ""},
                 {"Has GBT", false},
                 {"Best Share", device.has(Quirk::bestShareText) ? Json("0") : Json(0.0)},
                 {"Pool Rejected%", 0.0},
                 {"Pool Stale%", 0.0}});
    }
    return pools;
}

QString macAddress(const DeviceRecord &device)
{
    const quint32 address = device.address.toIPv4Address();
    return QStringLiteral("02:00:%1:%2:%3:%4")
        .arg((address >> 24) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((address >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((address >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(address & 0xFF, 2, 16, QLatin1Char('0'));
}

qint64 elapsedSeconds()
{
    // Set on the first call, which therefore returns 3600. The steady clock keeps changes of the
    // system time from moving the uptime.
    static const auto started = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started)
               .count() +
           3600;
}

double hashrate(const DeviceRecord &device, double nominal)
{
    if (!device.mining)
        return 0;
    const quint32 variation = device.address.toIPv4Address() % 100;
    return nominal * (0.95 + variation / 1000.0);
}

} // namespace cgminer_dialect
