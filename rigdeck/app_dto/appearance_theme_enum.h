#pragma once

#include "theme/ui_theme.h"
#include "util/enum_names.h"

#include <QString>
#include <optional>

class AppSettings;

// The colour themes the appearance settings choose from, each with the key of the kit's
// theme it builds.
enum class AppearanceThemeEnum { dark, light, blueNight };

template <>
struct EnumNames<AppearanceThemeEnum> {
    using E = AppearanceThemeEnum;
    static constexpr std::array<std::pair<E, const char *>, 3> table{
        {{E::dark, "dark"}, {E::light, "light"}, {E::blueNight, "blueNight"}}};
};

namespace appearance_theme {

// "dark", "light", "blue_night": the name of the kit's theme.
QString key(AppearanceThemeEnum theme);
UiThemePtr createTheme(AppearanceThemeEnum theme, double scale);
// The translation of "enum.theme." and the key.
QString tr(AppearanceThemeEnum theme);
// The member whose key is the theme's name; throws std::invalid_argument for another name.
AppearanceThemeEnum fromTheme(const UiTheme &theme);
// The member whose key is `name`; throws std::invalid_argument for another text.
AppearanceThemeEnum fromThemeName(const QString &name);

// The theme of the stored appearance settings at `scale` (else their scale, else 1.0). A
// stored name that is no theme's keeps the dark theme.
UiThemePtr themeOfSettings(const AppSettings &settings, std::optional<double> scale = {});

} // namespace appearance_theme
