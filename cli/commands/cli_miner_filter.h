#pragma once

#include <QString>
#include <optional>

class MinerFields;

// The device selection of the command line's filter options. A device passes when it
// passes every filter that was given. An including filter never selects a device whose value
// for its field is unknown; the excluding version filter lets such a device pass.
struct CliMinerFilter {
    std::optional<QString> platform;
    std::optional<QString> installType;
    // A model code; hyphens are ignored on both sides, as are the device model's blanks.
    std::optional<QString> model;
    // The command-line key of a vendor family.
    std::optional<QString> fwType;
    // Parts of the firmware version, compared without regard to case.
    std::optional<QString> includedFwVersion;
    std::optional<QString> excludedFwVersion;

    bool matches(const MinerFields &miner) const;
};
