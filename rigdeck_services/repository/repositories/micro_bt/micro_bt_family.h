#pragma once

#include "repository/device_family.h"

// WhatsMiner devices: the root page sends to their HTTPS web interface, which is also the page the
// link opens.
extern const DeviceFamily microBtDeviceFamily;
