#pragma once

#include "repository/device_family.h"

#include <span>
#include <vector>

class MinerFields;
class Repository;

// The families' list: one descriptor for every member of FirmwareVendorEnum, in member order
// (`unknown` first, which has no adapter).
std::span<const DeviceFamily *const> deviceFamilies();
const DeviceFamily &deviceFamily(FirmwareVendorEnum member);
// The emulator's names of the families it serves, in member order (`rigdeck-emulator --device`).
std::vector<const char *> emulatorKeys();
// The first family, in member order, that offers the task class; none when no family does.
const DeviceFamily *firstFamilyOffering(std::type_index task);

// A device whose family restores the stock firmware of CVITEK boards, on such a board
// (platform "cv"): what the restore runs on, after a scan or when the user asks for it.
bool isOnCvitekBoard(const MinerFields &miner);

// The one repository of the family, built on first use and kept for the whole process; none for
// `unknown`.
const Repository *vendorRepository(FirmwareVendorEnum member);
