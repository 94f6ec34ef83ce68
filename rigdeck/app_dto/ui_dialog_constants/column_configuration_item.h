#pragma once

#include "models/miner/miner_field_enum.h"
#include "util/json/json.h"

#include <QDebug>

// One column of a column list: the device field it shows and whether it is shown.
struct ColumnConfigurationItem {
    MinerFieldEnum column;
    bool isVisible;

    ColumnConfigurationItem copyWith(bool visible) const { return {column, visible}; }

    // {"column": member name, "isVisible": bool}; both keys are required when reading.
    Json toJson() const;
    static ColumnConfigurationItem fromJson(const Json &json);

    bool operator==(const ColumnConfigurationItem &) const = default;
};

// "ip-true".
QDebug operator<<(QDebug debug, const ColumnConfigurationItem &item);
