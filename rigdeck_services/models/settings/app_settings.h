#pragma once

#include "models/settings/appearance_settings.h"
#include "models/settings/isolate_settings.h"
#include "models/settings/logging_settings.h"
#include "models/settings/miners_service_settings.h"
#include "models/settings/network_timeout_settings.h"
#include "models/settings/notification_settings.h"
#include "models/settings/unlock_settings.h"
#include "util/json/json.h"

#include <optional>

// The whole configuration of the engine and the GUI, stored in "settings.json".
//
// A default-constructed record holds each sub-record's own default construction and no
// unlock settings: `unlock` is the one sub-record that stays absent unless given, and its
// readers fall back on their own. Only `defaults()` carries the default unlock settings.
class AppSettings {
public:
    static AppSettings defaults();

    // Every key is optional; a missing or null sub-record is default-constructed.
    static AppSettings fromJson(const Json &json);
    Json toJson() const;

    AppSettings copyWith(std::optional<AppearanceSettings> appearance = {}) const;
    // This record's values, filled where missing from the other (normally the defaults).
    AppSettings merge(const AppSettings &other) const;

    bool operator==(const AppSettings &) const = default;

    NetworkTimeoutSettings timeouts = NetworkTimeoutSettings::defaults();
    std::optional<UnlockSettings> unlock;
    IsolateSettings isolates;
    NotificationSettings notifications;
    MinersServiceSettings minersService;
    LoggingSettings logging;
    AppearanceSettings appearance;
};
