/*
 * Turns a theme choice into a kit theme, its key or its label, and a theme name back into the
 * choice. Both directions read one table, by position from the enum and by key comparison from a
 * name.
 */
#include "app_dto/appearance_theme_enum.h"

#include "app_infrastructure/localization/translator.h"
#include "models/settings/app_settings.h"

#include <stdexcept>

namespace appearance_theme {

namespace {

struct ThemeRow {
    AppearanceThemeEnum theme;
    const char *key;
    UiThemePtr (*create)(double);
};

// Rows stand in the enum's order, since row() uses the value as index: blueNight is 2, so it must
// be the third row.
constexpr ThemeRow kThemes[] = {
    {AppearanceThemeEnum::dark, "dark", &UiTheme::dark},
    {AppearanceThemeEnum::light, "light", &UiTheme::light},
    {AppearanceThemeEnum::blueNight, "blue_night", &UiTheme::blueNight},
};

const ThemeRow &row(AppearanceThemeEnum theme)
{
    return kThemes[static_cast<int>(theme)];
}

} // namespace

QString key(AppearanceThemeEnum theme)
{
    return QLatin1String(row(theme).key);
}

UiThemePtr createTheme(AppearanceThemeEnum theme, double scale)
{
    return row(theme).create(scale);
}

QString tr(AppearanceThemeEnum theme)
{
    return i18n::tr(QStringLiteral("enum.theme.") + key(theme));
}

AppearanceThemeEnum fromThemeName(const QString &name)
{
    // The match is exact, case included: "blue_night" is found, "blueNight" throws.
    for (const auto &entry : kThemes)
        if (name == QLatin1String(entry.key))
            return entry.theme;
    throw std::invalid_argument("no theme is named " + name.toStdString());
}

AppearanceThemeEnum fromTheme(const UiTheme &theme)
{
    return fromThemeName(theme.name());
}

UiThemePtr themeOfSettings(const AppSettings &settings, std::optional<double> scale)
{
    // A scale passed in wins over the stored one: with none passed and 1.25 stored, the factor is
    // 1.25.
    const double factor = scale.value_or(settings.appearance.scale.value_or(1.0));
    try {
        return createTheme(fromThemeName(settings.appearance.theme), factor);
    } catch (const std::invalid_argument &) {
        return createTheme(AppearanceThemeEnum::dark, factor);
    }
}

} // namespace appearance_theme
