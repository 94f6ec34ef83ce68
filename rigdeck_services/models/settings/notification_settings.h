#pragma once

#include "models/settings/notification_type_enum.h"
#include "util/json/json.h"

#include <chrono>
#include <map>
#include <optional>

// Per notification type, the real seconds after which a notification hides by itself.
// The map may lack types: those have no automatic hiding.
class NotificationSettings {
public:
    using Timeouts = std::map<NotificationTypeEnum, double>;

    static const NotificationSettings &defaults();

    // A missing map takes the whole default map; a present one is kept as it is.
    static NotificationSettings fromJson(const Json &json);
    Json toJson() const;

    NotificationSettings copyWith(std::optional<Timeouts> autoHideTimeouts = {}) const;
    // Per type this record's time-out, else the other's; a type neither has stays out.
    NotificationSettings merge(const NotificationSettings &other) const;

    std::map<NotificationTypeEnum, std::chrono::milliseconds> autoHideDurations() const;

    bool operator==(const NotificationSettings &) const = default;

    Timeouts autoHideTimeouts = defaultTimeouts();

private:
    static Timeouts defaultTimeouts();
};
