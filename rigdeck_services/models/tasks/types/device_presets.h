#pragma once

#include <QString>
#include <utility>
#include <vector>

// One power preset a device offers, as GetPresetsTask reads it whatever the device's family:
// its text for people, and whether the device has tuned it (`status` names that state as the
// device does, "tuned" or "untuned").
struct DevicePreset {
    QString pretty;
    QString status;
    bool tuned = false;

    bool operator==(const DevicePreset &) const = default;
};

// A device's presets by name, in reply order; a later preset of a name replaces the earlier.
using DevicePresetsByName = std::vector<std::pair<QString, DevicePreset>>;
