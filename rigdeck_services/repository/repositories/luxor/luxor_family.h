#pragma once

#include "repository/device_family.h"

// Antminers on LuxOS, which the application only removes.
extern const DeviceFamily luxorDeviceFamily;
