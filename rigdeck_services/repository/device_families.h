#pragma once

#include "repository/device_family.h"

#include <span>

class Repository;

// The families' list: one descriptor for every member of FirmwareVendorEnum, in member order
// (`unknown` first, which has no adapter).
std::span<const DeviceFamily *const> deviceFamilies();
const DeviceFamily &deviceFamily(FirmwareVendorEnum member);

// The one repository of the family, built on first use and kept for the whole process; none for
// `unknown`.
const Repository *vendorRepository(FirmwareVendorEnum member);
