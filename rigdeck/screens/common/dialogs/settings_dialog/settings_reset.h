#pragma once

#include "models/settings/app_settings.h"
#include "screens/common/window/splash_screen_hooks.h"
#include "services/storage_service/storage_file.h"
#include "util/json/json.h"

#include <QCoro/QCoroTask>

class QWidget;

// The two resets of the appearance tab: the settings alone, or every data file of the
// application. Both end in a restart from the splash screen, in the same process.
enum class SettingsResetKind { settings, application };

// What a reset does, step by step; tests replace the steps to watch their order.
class SettingsResetSteps {
public:
    virtual ~SettingsResetSteps() = default;

    // StorageService::takesChange.
    virtual bool takesChange(StorageFile file);
    virtual void saveData(StorageFile file, Json data);
    virtual QCoro::Task<void> flush();
    virtual void saveSettings(AppSettings settings);
    virtual void forgetLanguage();
    virtual void applyStartLanguage();
    virtual QCoro::Task<void> restartApp(SplashScreenHooks::WhileStopped whileStopped);
};

// Asks whether to reset, always, Ctrl held or not: a Ctrl-click must never empty the data
// files without a question. True only when confirmed.
QCoro::Task<bool> confirmSettingsReset(SettingsResetKind kind, QWidget *context);

// Both forget the chosen language, switch to the one a start would take and restart; while the
// old window's services are stopped, the application reset empties the other data files, both
// save the default settings, and the files are written before the new window starts. Nothing
// of it happens when a file it writes takes no change (the user is told why): false then.
QCoro::Task<bool> runSettingsReset(SettingsResetKind kind, SettingsResetSteps &steps);
