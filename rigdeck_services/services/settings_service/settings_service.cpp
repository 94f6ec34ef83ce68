/*
 * Keeps the current settings service and connects it to the storage and to `current_settings`.
 * Loading publishes what the file holds, completed from the defaults; saving publishes first and
 * then hands the JSON to the storage.
 */
#include "services/settings_service/settings_service.h"

#include "models/settings/current_settings.h"
#include "services/storage_service/storage_service.h"

namespace {
std::shared_ptr<SettingsService> &current()
{
    static std::shared_ptr<SettingsService> service;
    return service;
}

// Looks the service up on every call, so it follows a replacement and gives null after dispose().
const AppSettings *currentSettings()
{
    const auto &service = current();
    return service ? &service->settings() : nullptr;
}

AppSettings storedSettings()
{
    const Json stored = StorageService::readData(StorageFile::settings);
    const AppSettings defaults = AppSettings::defaults();
    // Both a null value and {} count as empty here.
    if (stored.empty())
        return defaults;
    try {
        return AppSettings::fromJson(stored).merge(defaults);
    } catch (const std::exception &error) {
        // The next save would replace what the user may still recover.
        StorageService::keepUnreadable(StorageFile::settings, QString::fromUtf8(error.what()));
        return defaults;
    }
}
} // namespace

std::shared_ptr<SettingsService> SettingsService::initialize(AppSettings settings)
{
    current() = std::make_shared<SettingsService>(std::move(settings));
    current_settings::source = &currentSettings;
    return current();
}

void SettingsService::dispose()
{
    // The service is taken out of current() first, so code run by the closing stream finds none.
    if (auto service = std::exchange(current(), nullptr))
        service->_settings.close();
}

std::shared_ptr<SettingsService> SettingsService::instance()
{
    return current();
}

void SettingsService::loadSettings()
{
    _settings.add(storedSettings());
}

void SettingsService::saveSettings(AppSettings settings)
{
    // Made first, because the next line moves `settings` away.
    Json json = settings.toJson();
    _settings.add(std::move(settings));
    StorageService::saveData(StorageFile::settings, std::move(json), true);
}
