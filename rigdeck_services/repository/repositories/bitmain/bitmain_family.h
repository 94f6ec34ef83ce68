#pragma once

#include "repository/device_family.h"

// Antminers on their stock firmware: the root page asks for a digest login.
extern const DeviceFamily bitmainDeviceFamily;
