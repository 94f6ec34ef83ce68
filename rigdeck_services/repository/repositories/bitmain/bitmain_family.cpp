#include "repository/repositories/bitmain/bitmain_family.h"

#include "repository/repositories/bitmain/bitmain_repository.h"

constinit const DeviceFamily bitmainDeviceFamily{
    .member = FirmwareVendorEnum::bitmain,
    .cliKey = "bitmain",
    .emulatorKey = "bitmain",
    .probe = {.header = ProbeRules::Header{401, "www-authenticate", "Digest", false}},
    .unlockTypes = loginPasswordUnlock,
    .repository = &bitmainRepository,
};
