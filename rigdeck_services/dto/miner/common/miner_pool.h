#pragma once

#include "util/json/json.h"

#include <QString>

// One pool slot of a device; an adapter writes an empty text where the device gives none.
struct MinerPool {
    QString url;
    QString worker;
    QString password;

    Json toJson() const { return Json{{"url", url}, {"worker", worker}, {"password", password}}; }
    bool operator==(const MinerPool &) const = default;
};
