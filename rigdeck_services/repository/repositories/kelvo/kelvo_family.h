#pragma once

#include "repository/device_family.h"

// Kelvo's own firmware: its page names the firmware, a password or an API key logs in, and its web
// page and firmware badge read the login and the release channel.
extern const DeviceFamily kelvoDeviceFamily;
