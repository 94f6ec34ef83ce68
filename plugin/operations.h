#pragma once

#include "event_reporter.h"

#include <string>

// The library's operations, each run on the call's own thread. `params` is the caller's JSON;
// every operation ends with exactly one result event, a failure included.
void installFirmware(const std::string &params, const EventReporter &reporter);
// The same installation without touching the device or the firmware file.
void installFirmwareMock(const std::string &params, const EventReporter &reporter);
void restoreCvitekFirmware(const std::string &params, const EventReporter &reporter);
