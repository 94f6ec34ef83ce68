#pragma once

#include "models/common/firmware_vendor_enum.h"

#include <QByteArray>
#include <QStringList>

// The devices the journeys meet: a group of simulated devices, scanned before, and a group over
// emulated devices of every family the emulator serves, on loopback addresses no test uses
// (127.97.0.*, or the block RIGDECK_JOURNEY_BLOCK names), one Antminer among them with a password the application does not know; every
// emulated device mines on three pools at first.
namespace journey_fleet {

inline const QString simulatedGroup = QStringLiteral("Simulated hall");
inline const QString emulatedGroup = QStringLiteral("Emulated fleet");
constexpr int simulatedCount = 40;

inline constexpr const char *lockedAntminerPassword = "s3cret";
// The pool presets stored before the application starts.
inline const QStringList seededPoolPresets{QStringLiteral("Main pools"), QStringLiteral("Backup pools")};

// The emulator's arguments: its fleet, and its traffic log.
QStringList emulatorArguments();
// What the clients asked the emulated devices, one JSON object a line (see the emulator's
// --traffic).
QString trafficLog();
int emulatedCount();
QStringList emulatedAddresses();
// The devices of the family that the application unlocks.
QStringList emulatedAddresses(FirmwareVendorEnum member);
QString lockedAntminer();
// A Kelvo device in no group, whose reboot takes some seconds: its reply comes a byte at a time.
QString slowRebootKelvo();
// Writes the groups, the dialog state (the groups' statistics loop without pause between its
// passes), the settings (the device list's statistics read every second, its devices
// discovered again only when the user asks) and the pool presets into `dataFolder`.
void seed(const QString &dataFolder);

} // namespace journey_fleet
