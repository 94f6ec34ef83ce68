/*
 * Reads, writes and combines the settings of the GUI's look. The theme is plain text, and merge
 * takes an empty one as missing; the other two fields are optionals that can stay unset after
 * reading.
 */
#include "models/settings/appearance_settings.h"

#include "models/settings/settings_json.h"

const AppearanceSettings &AppearanceSettings::defaults()
{
    // The scale stays unset here, so even a record merged with the defaults may have none.
    static const AppearanceSettings value{.groupAutoOpen = false};
    return value;
}

AppearanceSettings AppearanceSettings::fromJson(const Json &json)
{
    settings_json::requireObject(json, "appearance settings");
    AppearanceSettings result;
    result.theme = settings_json::optionalText(json, "theme").value_or(result.theme);
    result.scale = settings_json::optionalReal(json, "scale", {0.5, 4});
    result.groupAutoOpen = settings_json::optionalBool(json, "groupAutoOpen");
    return result;
}

Json AppearanceSettings::toJson() const
{
    return Json{{"theme", theme}, {"scale", scale}, {"groupAutoOpen", groupAutoOpen}};
}

AppearanceSettings AppearanceSettings::copyWith(std::optional<QString> theme, std::optional<double> scale,
                                                std::optional<bool> groupAutoOpen) const
{
    // An empty optional means keep, so a copy cannot unset a scale; an empty theme text, however,
    // does replace the old one.
    return AppearanceSettings{.theme = theme.value_or(this->theme),
                              .scale = scale ? scale : this->scale,
                              .groupAutoOpen = groupAutoOpen ? groupAutoOpen : this->groupAutoOpen};
}

AppearanceSettings AppearanceSettings::merge(const AppearanceSettings &other) const
{
    // The optionals are tested for presence, not value: a groupAutoOpen of false here wins over
    // true in the other.
    return AppearanceSettings{.theme = theme.isEmpty() ? other.theme : theme,
                              .scale = scale ? scale : other.scale,
                              .groupAutoOpen = groupAutoOpen ? groupAutoOpen : other.groupAutoOpen};
}
