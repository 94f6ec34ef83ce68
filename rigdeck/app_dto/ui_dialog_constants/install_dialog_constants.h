#pragma once

#include "util/json/json.h"

#include <QString>
#include <optional>

// The last inputs of the firmware install or update dialog; every value optional.
struct InstallDialogConstants {
    std::optional<QString> folder;
    std::optional<QString> file;
    std::optional<QString> name;
    std::optional<QString> version;
    std::optional<int> threads;
    std::optional<int> port;

    // Every key written, null where absent. Reading takes texts or null, and any JSON number
    // for the two integers, truncated; another kind of value throws.
    Json toJson() const;
    static InstallDialogConstants fromJson(const Json &json);

    bool operator==(const InstallDialogConstants &) const = default;
};
