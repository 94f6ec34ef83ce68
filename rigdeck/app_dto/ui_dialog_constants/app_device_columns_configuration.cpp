/*
 * Pairs the column lists of the device view and the export, forwards their change signals and
 * stores both in one JSON object. The defaults and the JSON reader both build the pair through the
 * constructor, which makes the connections.
 */
#include "app_dto/ui_dialog_constants/app_device_columns_configuration.h"

#include <stdexcept>

// The export list comes first. Both parameters have the same type, so swapped arguments would
// compile. Neither may be null.
AppDeviceColumnsConfiguration::AppDeviceColumnsConfiguration(
    std::unique_ptr<DeviceColumnsConfiguration> exportConfiguration,
    std::unique_ptr<DeviceColumnsConfiguration> viewConfiguration)
    : _exportConfiguration(std::move(exportConfiguration)), _viewConfiguration(std::move(viewConfiguration))
{
    // Uses the members, since the parameters are empty after the moves.
    for (auto *configuration : {_exportConfiguration.get(), _viewConfiguration.get()})
        connect(configuration, &AppChangeNotifier::changed, this, &AppChangeNotifier::changed);
}

std::unique_ptr<AppDeviceColumnsConfiguration> AppDeviceColumnsConfiguration::defaults()
{
    return std::make_unique<AppDeviceColumnsConfiguration>(DeviceColumnsConfiguration::getDefaults(),
                                                           DeviceColumnsConfiguration::getDefaults());
}

Json AppDeviceColumnsConfiguration::toJson() const
{
    return {{"viewConfiguration", _viewConfiguration->toJson()},
            {"exportConfiguration", _exportConfiguration->toJson()}};
}

std::unique_ptr<AppDeviceColumnsConfiguration> AppDeviceColumnsConfiguration::fromJson(const Json &json)
{
    const Json &view = json.at("viewConfiguration");
    const Json &exported = json.at("exportConfiguration");
    // Both values are checked before either list is built.
    if (!view.is_object() || !exported.is_object())
        throw std::invalid_argument("a column configuration is no object");
    return std::make_unique<AppDeviceColumnsConfiguration>(DeviceColumnsConfiguration::fromJson(exported),
                                                           DeviceColumnsConfiguration::fromJson(view));
}
