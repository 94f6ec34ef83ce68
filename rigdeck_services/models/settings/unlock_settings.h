#pragma once

#include "models/common/firmware_vendor_enum.h"
#include "models/settings/unlock_method.h"
#include "util/json/json.h"

#include <map>
#include <optional>

// The unlock method per vendor family and the switch that restores CVITEK control boards
// after a scan. A vendor missing from the map and one mapped to no method differ only in
// `merge`: a present entry is kept even when empty.
class UnlockSettings {
public:
    using MinersUnlock = std::map<FirmwareVendorEnum, std::optional<UnlockMethod>>;

    static const UnlockSettings &defaults();

    // "minersUnlock" must be an object whose keys name vendors (older names included).
    static UnlockSettings fromJson(const Json &json);
    Json toJson() const;

    UnlockSettings copyWith(std::optional<MinersUnlock> minersUnlock = {}) const;
    // An entry for every vendor: this record's where its map has the vendor, else the
    // other's. The switch is always this record's.
    UnlockSettings merge(const std::optional<UnlockSettings> &other) const;

    // Whether devices of no known family are skipped during discovery.
    bool skipUnknown() const;

    bool operator==(const UnlockSettings &) const = default;

    MinersUnlock minersUnlock;
    std::optional<bool> restoreCvitekFirmware;
};
