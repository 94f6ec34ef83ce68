/*
 * Describes the Braiins family as compile-time data; the repository is given as a function's
 * address, so nothing is built until it is called.
 */
#include "repository/repositories/braiins/braiins_family.h"

#include "repository/repositories/braiins/braiins_repository.h"

constinit const DeviceFamily braiinsDeviceFamily{
    .member = FirmwareVendorEnum::braiins,
    .cliKey = "braiins",
    .emulatorKey = "braiins",
    .probe = {.page = [](const ProbePage &page) { return page.hasInAnyCase("braiins"); }},
    .removalOnly = true,
    .repository = &braiinsRepository,
};
