#pragma once

#include <QString>

// The fan mode a Kelvo device reports: "manual", "immersion", "immers" or "auto".
struct KelvoFanModeDto {
    QString value;

    bool operator==(const KelvoFanModeDto &) const = default;
};
