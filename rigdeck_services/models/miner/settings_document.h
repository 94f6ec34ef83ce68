#pragma once

#include "util/json/json.h"

#include <optional>

class MinerFields;

// The settings document a device's firmware gave (its record's `settings`), as plain nested
// maps, lists and values under the document's own keys: what cloning chooses from and sends on,
// without the firmware's own record type. None until one was read.
std::optional<Json> settingsDocument(const MinerFields &miner);
