#pragma once

#include "repository/device_family.h"

// Auradine devices: a single-page web interface.
extern const DeviceFamily auradineDeviceFamily;
