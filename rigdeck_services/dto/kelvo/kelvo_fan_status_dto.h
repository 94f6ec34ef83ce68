#pragma once

#include <QString>

// The health a Kelvo device reports for one fan: "ok" or "lost".
struct KelvoFanStatusDto {
    QString value;

    bool operator==(const KelvoFanStatusDto &) const = default;
};
