#pragma once

#include "repository/device_family.h"

// Simulated devices: every address of 198.18.0.0/15 (the block reserved for network benchmarks,
// never a real farm) holds one, recognised without any request, so that tests, benchmarks and demos
// can put simulated devices into a network group.
extern const DeviceFamily mockDeviceFamily;
