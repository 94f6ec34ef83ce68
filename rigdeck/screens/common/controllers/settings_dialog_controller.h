#pragma once

#include "models/settings/app_settings.h"
#include "screens/common/controllers/settings_advanced_controller.h"
#include "screens/common/controllers/settings_appearance_controller.h"
#include "screens/common/controllers/settings_logs_controller.h"
#include "screens/common/controllers/settings_miners_service_controller.h"
#include "screens/common/controllers/settings_network_timeouts_controller.h"
#include "screens/common/controllers/settings_unlock_controller.h"

#include <array>
#include <optional>

// The settings dialog's state: one editor per part of a copy of the application settings,
// so that nothing reaches the live settings before the dialog saves. Notifies whenever an
// editor does.
class SettingsDialogController : public AppChangeNotifier {
public:
    SettingsDialogController(QWidget *dialogContext, AppSettings settings, QObject *parent = nullptr);

    SettingsAppearanceController &appearanceController() const { return *_appearance; }
    SettingsNetworkTimeoutsController &timeoutsController() const { return *_timeouts; }
    SettingsMinersServiceController &minersServiceController() const { return *_minersService; }
    SettingsUnlockController &unlockSettingsController() const { return *_unlock; }
    SettingsLogsController &logsController() const { return *_logs; }
    SettingsAdvancedController &advancedController() const { return *_advanced; }
    // The language in force when the dialog opened.
    const QString &initialLocale() const { return _initialLocale; }

    bool hasError() const;
    // Shows the message of every input that fails its validators.
    void validate();
    // None while an editor is in error; else the copy with every edited part replaced. What
    // no tab edits (the notification time-outs, the miners service's deletion count) stays as
    // it was.
    std::optional<AppSettings> getUpdatedValue() const;

    // Whether a set network time-out is longer than the time-out of one piece of work in a
    // worker, which would end the request first.
    static bool exceedsTaskTimeout(const AppSettings &settings);
    // Why the settings cannot be saved when they do: the time-outs longer than the task
    // time-out, each named by its label with its value.
    static QString taskTimeoutViolation(const AppSettings &settings);

private:
    AppSettings _settings;
    SettingsAppearanceController *_appearance;
    SettingsNetworkTimeoutsController *_timeouts;
    SettingsMinersServiceController *_minersService;
    SettingsUnlockController *_unlock;
    SettingsLogsController *_logs;
    SettingsAdvancedController *_advanced;
    std::array<SettingsController *, 6> _controllers;
    QString _initialLocale;
};
