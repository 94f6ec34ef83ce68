#pragma once

#include "models/common/firmware_vendor_enum.h"

class Repository;

// The vendor table: the one repository of each device family, built on first use and kept
// for the whole process; none for a family that has no adapter (`unknown`).
const Repository *vendorRepository(FirmwareVendorEnum family);
