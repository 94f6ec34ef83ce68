#pragma once

#include "models/settings/network_timeout_settings.h"
#include "screens/common/controllers/settings_controller.h"
#include "util/streams/stream_subject.h"

#include <array>
#include <optional>

// The edit state of the five network time-outs, in seconds: the application's (always on) or
// a network group's own, which a switch turns on and off. Each input starts from the given
// value or the default ("10.0"), takes digits and points only, and must hold a number of at
// least 0.1. Notifies when an input's message or the switch changes.
class SettingsNetworkTimeoutsController : public SettingsController {
public:
    // The inputs in the order detect connection, update connection, send, receive, send file.
    static constexpr std::array<NetworkTimeoutSettings::Field, 5> fields{
        &NetworkTimeoutSettings::detectConnection, &NetworkTimeoutSettings::updateConnection,
        &NetworkTimeoutSettings::send, &NetworkTimeoutSettings::receive, &NetworkTimeoutSettings::sendFile};
    // Their labels' translation keys, in the same order.
    static constexpr std::array<const char *, fields.size()> labels{
        "settings_dialog.timeouts.detection", "settings_dialog.timeouts.connection",
        "settings_dialog.timeouts.send_data", "settings_dialog.timeouts.receive",
        "settings_dialog.timeouts.send_file"};

    // The switch is on exactly when a record is given. With `taskTimeout` (a group's own
    // time-outs, under the application's task time-out in seconds) an input also refuses a
    // time-out that does not fit it (NetworkTimeoutSettings::fitsTaskTimeout) and says so; the
    // settings, which edit the task time-out beside them, check the whole record when saved.
    explicit SettingsNetworkTimeoutsController(std::optional<NetworkTimeoutSettings> settings,
                                               std::optional<double> taskTimeout = std::nullopt);
    ~SettingsNetworkTimeoutsController() override;

    StreamSubject<bool> &isEnabledSubject() { return _isEnabled; }
    bool isEnabled() const { return _isEnabled.value(); }
    UiInputController &input(NetworkTimeoutSettings::Field field) const;

    // An input shows a message; invalid texts count only while the switch is on.
    bool hasError() const override;
    // None while the switch is off; else a new record: the given one with the five values read
    // from the inputs (a text that is no number leaves its value unset, the default).
    std::optional<NetworkTimeoutSettings> getUpdatedValue() const;

private:
    StreamSubject<bool> _isEnabled;
    std::optional<NetworkTimeoutSettings> _sourceSettings;
    std::array<UiInputController *, fields.size()> _inputs{};
    Subscription _isEnabledSubscription;
};
