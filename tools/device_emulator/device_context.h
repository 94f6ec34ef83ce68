#pragma once

#include "device_record.h"
#include "service.h"

// What a protocol handler sees of the device it answers for: its record, which it may change,
// the ports of the emulator, and the service the request came in on.
struct DeviceContext {
    DeviceRecord &device;
    const PortMap &ports;
    Service service;
};
