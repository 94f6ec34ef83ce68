#pragma once

#include "util/json/json.h"

#include <QString>
#include <optional>

// The GUI's look: theme name, scale factor and whether the first network group opens by
// itself. A default-constructed record has the theme "dark" and leaves the rest unset.
class AppearanceSettings {
public:
    static const AppearanceSettings &defaults();

    static AppearanceSettings fromJson(const Json &json);
    Json toJson() const;

    AppearanceSettings copyWith(std::optional<QString> theme = {}, std::optional<double> scale = {},
                                std::optional<bool> groupAutoOpen = {}) const;
    // This record's values; an empty theme and unset values are taken from the other.
    AppearanceSettings merge(const AppearanceSettings &other) const;

    bool operator==(const AppearanceSettings &) const = default;

    QString theme = QStringLiteral("dark");
    std::optional<double> scale;
    std::optional<bool> groupAutoOpen;
};
