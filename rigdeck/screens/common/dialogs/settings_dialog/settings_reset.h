#pragma once

#include "models/settings/app_settings.h"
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

    virtual void saveData(StorageFile file, Json data);
    virtual QCoro::Task<void> flush();
    virtual void saveSettings(AppSettings settings);
    virtual void forgetLanguage();
    virtual void applyStartLanguage();
    virtual QCoro::Task<void> restartApp();
};

// Asks whether to reset, always, Ctrl held or not: a Ctrl-click must never empty the data
// files without a question. True only when confirmed.
QCoro::Task<bool> confirmSettingsReset(SettingsResetKind kind, QWidget *context);

// The application reset first empties the five data files and waits until they are written;
// then both save the default settings, forget the chosen language, switch to the one a start
// would take and restart.
QCoro::Task<void> runSettingsReset(SettingsResetKind kind, SettingsResetSteps &steps);
