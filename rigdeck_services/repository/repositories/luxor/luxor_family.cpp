/*
 * Assigns a device whose probed page contains "luxor", in any letter case, to the LuxOS
 * repository, marked for removal only.
 */
#include "repository/repositories/luxor/luxor_family.h"

#include "repository/repositories/luxor/luxor_repository.h"

constinit const DeviceFamily luxorDeviceFamily{
    .member = FirmwareVendorEnum::luxor,
    .cliKey = "luxor",
    .emulatorKey = "luxor",
    .probe = {.page = [](const ProbePage &page) { return page.hasInAnyCase("luxor"); }},
    .removalOnly = true,
    .repository = &luxorRepository,
};
