/*
 * Describes the Avalon family to the device detection: a page must mention the login CGI and also
 * one of the two names.
 */
#include "repository/repositories/canaan/canaan_family.h"

#include "repository/repositories/canaan/canaan_repository.h"

// The repository is given as a function, so it is built on first call; constinit demands a
// constant initializer.
constinit const DeviceFamily canaanDeviceFamily{
    .member = FirmwareVendorEnum::canaan,
    .cliKey = "canaan",
    .emulatorKey = "canaan",
    .probe = {.page =
                  [](const ProbePage &page) {
                      return page.has("login.cgi") &&
                             (page.hasInAnyCase("avalon") || page.hasInAnyCase("canaan"));
                  }},
    .unlockTypes = loginPasswordUnlock,
    .repository = &canaanRepository,
};
