#pragma once

#include "app_dto/ui_dialog_constants/device_columns_configuration.h"

#include <memory>

// The two column lists the dialog state keeps: those of the device list (`viewConfiguration`)
// and those of its CSV export (`exportConfiguration`). It owns both and notifies `changed`
// whenever either publishes.
class AppDeviceColumnsConfiguration : public AppChangeNotifier {
    Q_OBJECT

public:
    AppDeviceColumnsConfiguration(std::unique_ptr<DeviceColumnsConfiguration> exportConfiguration,
                                  std::unique_ptr<DeviceColumnsConfiguration> viewConfiguration);
    // Both lists at their defaults.
    static std::unique_ptr<AppDeviceColumnsConfiguration> defaults();

    DeviceColumnsConfiguration &viewConfiguration() const { return *_viewConfiguration; }
    DeviceColumnsConfiguration &exportConfiguration() const { return *_exportConfiguration; }

    // {"viewConfiguration": {...}, "exportConfiguration": {...}}; reading needs both objects.
    Json toJson() const;
    static std::unique_ptr<AppDeviceColumnsConfiguration> fromJson(const Json &json);

private:
    std::unique_ptr<DeviceColumnsConfiguration> _exportConfiguration;
    std::unique_ptr<DeviceColumnsConfiguration> _viewConfiguration;
};
