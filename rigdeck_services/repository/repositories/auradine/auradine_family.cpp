/*
 * Describes the Auradine family to the rest of the program: how its web page is recognized, how it
 * is unlocked and which function gives its repository.
 */
#include "repository/repositories/auradine/auradine_family.h"

#include "repository/repositories/auradine/auradine_repository.h"

constinit const DeviceFamily auradineDeviceFamily{
    .member = FirmwareVendorEnum::auradine,
    .cliKey = "auradine",
    .emulatorKey = "auradine",
    .probe = {.page =
                  [](const ProbePage &page) {
                      // All four texts must be present; one alone would match many other pages.
                      return page.hasInAnyCase("react") && page.hasInAnyCase("miner ui") &&
                             page.hasInAnyCase("noscript") && page.hasInAnyCase("div id=\"root\"");
                  }},
    .unlockTypes = loginPasswordUnlock,
    .repository = &auradineRepository,
};
