#pragma once

#include "util/json/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The firmware a device runs, as far as the device reports it.
struct FirmwareDto {
    // The version or build text as the device gives it.
    std::optional<QString> version;
    // The firmware build name.
    std::optional<QString> name;
    // Where the firmware is installed; stock firmware is "nand".
    std::optional<QString> installType;
    // The build date.
    std::optional<QDateTime> created;

    // Stock Antminer firmware from its build text ("Thu Feb 28 12:34:56 CST 2024", the day maybe
    // padded with a blank): the whole text as version, installed on "nand", and the build date in
    // local time when the text has that shape (the zone word is ignored), or the day a newer
    // build names in its version ("FR-1.12(251009-S21)": 9 October 2025).
    static FirmwareDto fromAntminerVersion(const QString &text);

    Json toJson() const;
    bool operator==(const FirmwareDto &) const = default;
};
