#pragma once

#include "fleet_definition.h"
#include "service.h"

#include <QList>
#include <QStringList>

// What the command line asks for: the fleet and the ports.
struct EmulatorOptions {
    QList<DeviceGroupSpec> groups;
    PortMap ports;
    // Where to log the clients' traffic; none when empty.
    QString trafficLog;

    // Prints the help text and exits for --help; throws std::invalid_argument for bad arguments.
    static EmulatorOptions parse(const QStringList &arguments);
};
