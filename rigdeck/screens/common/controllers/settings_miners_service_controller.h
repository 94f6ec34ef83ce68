#pragma once

#include "models/settings/miners_service_settings.h"
#include "screens/common/controllers/settings_controller.h"

#include <optional>

// The miners service's loop in the time-outs tab: after how many refresh cycles a group is
// rediscovered (0 to 10000, digits only) and the refresh period in seconds (at least 0, digits
// and points only).
class SettingsMinersServiceController : public SettingsController {
public:
    explicit SettingsMinersServiceController(MinersServiceSettings settings, QObject *parent = nullptr);

    UiInputController &rediscoveryIterationsController() const { return *_rediscoveryIterations; }
    UiInputController &statisticsRefreshTimeController() const { return *_statisticsRefreshTime; }

    // None while an input shows a message; else the given record with the two values read from
    // the inputs: what the tab does not edit stays as it was given.
    std::optional<MinersServiceSettings> getUpdatedValue() const;

private:
    MinersServiceSettings _source;
    UiInputController *_rediscoveryIterations;
    UiInputController *_statisticsRefreshTime;
};
