#pragma once

#include "device_record.h"
#include "protocols/cgminer_protocol.h"
#include "util/json/json.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <utility>

struct DeviceContext;

// The pieces the families build their cgminer replies of. Each family answers the commands its
// firmware knows, in its firmware's dialect (cgminer_dialect::Commands); what it writes wrong
// on purpose (glued entries, stray commas, numbers as text) is the family's.
namespace cgminer_dialect {

// A command's answer, as the firmware writes it.
using Handler = std::function<QByteArray(const CgminerCommand &command, DeviceContext &context)>;
// The commands a firmware knows; any other is "Invalid command".
using Commands = std::vector<std::pair<const char *, Handler>>;
QByteArray answer(const Commands &commands, const CgminerCommand &command, DeviceContext &context);

// {"STATUS": [{"STATUS": "S", "When": now, "Code": code, "Msg": message, "Description": description}],
//  key: list, "id": 1}
Json success(int code, const QString &message, const QString &description, const char *key, Json list);
// An error status of the firmware.
Json error(int code, const QString &message, const QString &description);

// The device's pools as the POOLS list of cgminer: slot, URL, user and the share counters
// ("Best Share" as text on a device with that quirk).
Json poolList(const DeviceRecord &device);
// A MAC address made of the device's address: 02:00 and its four bytes.
QString macAddress(const DeviceRecord &device);
// The seconds since the emulator started, the devices' uptime.
qint64 elapsedSeconds();
// The device's hash rate around `nominal` (varied by its address), 0 while it does not mine.
double hashrate(const DeviceRecord &device, double nominal);

} // namespace cgminer_dialect
