/*
 * Describes stock Antminers to the rest of the program and supplies their firmware text. The probe
 * looks for a 401 reply whose www-authenticate header names Digest.
 */
#include "repository/repositories/bitmain/bitmain_family.h"

#include "models/miner/miner_fields.h"
#include "repository/repositories/bitmain/bitmain_repository.h"

namespace {

// Stock builds are told apart by their build date, which the column shows as yyyy.mm.dd.
QString firmwareText(const MinerFields &miner)
{
    // Without a version or a build date the common version text is shown.
    const auto &firmware = miner.firmware;
    if (!firmware || !firmware->version || !firmware->created)
        return firmwareVersionText(miner);
    const QDate date = firmware->created->date();
    // Month and day are padded to two digits, so month 3 is shown as 03.
    return QStringLiteral("%1.%2.%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

} // namespace

constinit const DeviceFamily bitmainDeviceFamily{
    .member = FirmwareVendorEnum::bitmain,
    .cliKey = "bitmain",
    .emulatorKey = "bitmain",
    .probe = {.header = ProbeRules::Header{401, "www-authenticate", "Digest", false}},
    .unlockTypes = loginPasswordUnlock,
    .repository = &bitmainRepository,
    .firmwareText = firmwareText,
    .updateArchive = FirmwareUpdateArchive::stock,
    .restoresCvitekBoards = true,
};
