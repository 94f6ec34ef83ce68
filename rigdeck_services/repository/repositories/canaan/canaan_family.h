#pragma once

#include "repository/device_family.h"

// Avalon devices: their page sends to the login CGI and names the maker.
extern const DeviceFamily canaanDeviceFamily;
