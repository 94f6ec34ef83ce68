#include "screens/miners_list_screen/dialogs/change_password_dialog/saved_unlock_password.h"

#include "screens/network_groups_screen/controllers/network_group_controller.h"
#include "services/settings_service/settings_service.h"

namespace saved_unlock_password {

namespace {

constexpr FirmwareVendorEnum kelvo = FirmwareVendorEnum::kelvo;

std::optional<UnlockMethod> kelvoMethod(const UnlockSettings &settings)
{
    const auto found = settings.minersUnlock.find(kelvo);
    return found == settings.minersUnlock.end() ? std::nullopt : found->second;
}

// The settings with the Kelvo login by `password`, the password before kept for the devices that
// still have it; none when that login is by API key.
std::optional<UnlockSettings> withPassword(const UnlockSettings &settings, const QString &password)
{
    const auto method = kelvoMethod(settings);
    if (method && method->type == UnlockTypeEnum::apiKey)
        return std::nullopt;
    UnlockSettings changed = settings.copyWith();
    changed.minersUnlock[kelvo] =
        method ? method->withPasswordChangedTo(password) : UnlockMethod(UnlockTypeEnum::password, password);
    return changed;
}

} // namespace

void store(NetworkGroupController &group, const QString &password)
{
    const std::optional<UnlockSettings> &own = group.model().unlockSettings();
    if (own && kelvoMethod(*own)) {
        if (const auto changed = withPassword(*own, password))
            group.updateModel(group.model().copyWith({.unlockSettings = changed}));
        return;
    }
    const auto service = SettingsService::instance();
    if (!service)
        return;
    AppSettings settings = service->settings();
    if (const auto changed = withPassword(settings.unlock.value_or(UnlockSettings::defaults()), password)) {
        settings.unlock = changed;
        service->saveSettings(std::move(settings));
    }
}

} // namespace saved_unlock_password
