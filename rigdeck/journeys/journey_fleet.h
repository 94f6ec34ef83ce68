#pragma once

#include <QByteArray>
#include <QStringList>

// The devices the journeys meet: a group of simulated devices, scanned before, and a group over
// emulated devices of every family the emulator serves, on loopback addresses no test uses
// (127.97.0.*).
namespace journey_fleet {

inline const QString simulatedGroup = QStringLiteral("Simulated hall");
inline const QString emulatedGroup = QStringLiteral("Emulated fleet");
constexpr int simulatedCount = 40;

// The emulator's fleet file.
QByteArray emulatedDevices();
int emulatedCount();
QStringList emulatedAddresses();
// Writes the groups, the dialog state (the groups' statistics loop without pause between its
// passes) and the settings (the device list's statistics read every second, its devices
// discovered again only when the user asks) into `dataFolder`.
void seed(const QString &dataFolder);

} // namespace journey_fleet
