#pragma once

#include "repository/device_family.h"

// Antminers on Braiins OS, which the application only removes.
extern const DeviceFamily braiinsDeviceFamily;
