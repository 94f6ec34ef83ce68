#include "screens/common/dialogs/settings_dialog/settings_reset.h"

#include "app_infrastructure/localization/app_language.h"
#include "app_infrastructure/localization/translator.h"
#include "screens/common/dialogs/app_dialog.h"
#include "services/settings_service/settings_service.h"
#include "services/storage_service/storage_service.h"

void SettingsResetSteps::saveData(StorageFile file, Json data)
{
    StorageService::saveData(file, std::move(data));
}

QCoro::Task<void> SettingsResetSteps::flush()
{
    co_await StorageService::flush();
}

void SettingsResetSteps::saveSettings(AppSettings settings)
{
    // Once the services have stopped the file alone takes them; the next start reads it.
    if (const auto service = SettingsService::instance())
        service->saveSettings(std::move(settings));
    else
        StorageService::saveData(StorageFile::settings, settings.toJson(), true);
}

void SettingsResetSteps::forgetLanguage()
{
    app_language::forget();
}

void SettingsResetSteps::applyStartLanguage()
{
    app_language::applyStartLanguage();
}

QCoro::Task<void> SettingsResetSteps::restartApp(SplashScreenHooks::WhileStopped whileStopped)
{
    co_await SplashScreenHooks::restartApp(std::move(whileStopped));
}

QCoro::Task<bool> confirmSettingsReset(SettingsResetKind kind, QWidget *context)
{
    const bool application = kind == SettingsResetKind::application;
    const QString prefix = application
                               ? QStringLiteral("settings_dialog.reset_menu.confirmation_reset_application")
                               : QStringLiteral("settings_dialog.reset_menu.confirmation_reset_settings");
    ConfirmationRequest request{
        .message = i18n::tr(prefix + QStringLiteral(".message")),
        .title = i18n::tr(prefix + QStringLiteral(".title")),
        .primaryButtonType = application ? ButtonTypeEnum::danger : ButtonTypeEnum::warning,
        .positiveButtonText = i18n::tr(prefix + QStringLiteral(".positive")),
        .ctrlConfirms = false,
    };
    auto asking = showConfirmationDialog(std::move(request), context);
    co_return (co_await std::move(asking)) == true;
}

namespace {

// Whether the reset writes the file.
bool writes(SettingsResetKind kind, StorageFile file)
{
    return kind == SettingsResetKind::application || file == StorageFile::settings;
}

QCoro::Task<void> writeResetFiles(SettingsResetKind kind, SettingsResetSteps &steps)
{
    for (const StorageFileInfo &info : storageFiles)
        if (info.file != StorageFile::settings && writes(kind, info.file))
            steps.saveData(info.file, Json::object());
    steps.saveSettings(AppSettings::defaults());
    co_await steps.flush();
}

} // namespace

bool SettingsResetSteps::takesChange(StorageFile file)
{
    return StorageService::takesChange(file);
}

QCoro::Task<bool> runSettingsReset(SettingsResetKind kind, SettingsResetSteps &steps)
{
    // A file that takes no change (the start did not read it) would come back at the next start:
    // the reset is refused before anything changes.
    for (const StorageFileInfo &info : storageFiles)
        if (writes(kind, info.file) && !steps.takesChange(info.file))
            co_return false;
    steps.forgetLanguage();
    steps.applyStartLanguage();
    // The files are written while the running window is stopped: until then its statistics
    // keep saving the groups, and would write back what the reset has just emptied.
    co_await steps.restartApp([kind, &steps] { return writeResetFiles(kind, steps); });
    co_return true;
}
