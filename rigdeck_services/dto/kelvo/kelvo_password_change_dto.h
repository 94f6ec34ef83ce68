#pragma once

#include "util/json/json.h"

#include <QString>

// A change of the device's login password: the password in force and the new one.
struct KelvoPasswordChangeDto {
    QString current;
    QString pw;

    Json toJson() const { return Json{{"current", current}, {"pw", pw}}; }
    bool operator==(const KelvoPasswordChangeDto &) const = default;
};
