#pragma once

#include "device_record.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

// One group of alike devices on consecutive addresses, as a command-line spec or an entry of a
// fleet file describes it. What it leaves open comes from the family's defaults.
struct DeviceGroupSpec {
    const Family *family = nullptr;
    int count = 1;
    std::optional<QHostAddress> first; // absent: right after the previous group (127.0.1.1 for the first)
    std::optional<QString> model;
    std::optional<QString> firmware;
    std::optional<QString> login;
    std::optional<QString> password;
    std::optional<QString> platform;
    std::optional<QString> restorable;
    std::optional<bool> mining;
    qsizetype reportSize = 0;
    QList<PoolRecord> pools;
    Behaviour behaviour;
    QList<Quirk> quirks;
};

// Parse errors throw std::invalid_argument with a message for the user.

// "family:key=value:key=value…", for example "bitmain:count=10:first=127.0.1.1:latency=20ms".
DeviceGroupSpec parseDeviceSpec(const QString &text);
// A JSON file {"devices": [{"family": "bitmain", "count": 10, …}, …]} with the same keys,
// and "pools": [{"url": …, "user": …, "pass": …}] besides.
QList<DeviceGroupSpec> readFleetFile(const QString &path);
// The devices of the groups, in order; every address is a loopback address used once.
std::vector<DeviceRecord> buildFleet(const QList<DeviceGroupSpec> &groups);

// The keys a group takes, for the help text.
QString deviceSpecKeysHelp();
