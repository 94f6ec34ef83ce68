/*
 * Writes a new password into the saved unlock settings, either the group's own or those of the
 * app. store picks the place, and withPassword builds a changed copy for the families that offer
 * the password task, or nothing when there is nothing to change. Settings are replaced as a whole
 * through the group's model or the settings service, not edited in place.
 */
#include "screens/miners_list_screen/dialogs/change_password_dialog/saved_unlock_password.h"

#include "models/tasks/implementations/change_password_task.h"
#include "repository/device_families.h"
#include "screens/common/controllers/network_group_controller.h"
#include "services/settings_service/settings_service.h"

#include <algorithm>

namespace saved_unlock_password {

namespace {

// The families whose devices the window changes the login password of.
std::vector<FirmwareVendorEnum> passwordFamilies()
{
    std::vector<FirmwareVendorEnum> members;
    for (const DeviceFamily *family : deviceFamilies())
        if (family->offersTask(typeid(ChangePasswordTask)))
            members.push_back(family->member);
    return members;
}

std::optional<UnlockMethod> methodOf(const UnlockSettings &settings, FirmwareVendorEnum vendor)
{
    // A family that is not in the map and one entered without a method both come back as nullopt.
    const auto found = settings.minersUnlock.find(vendor);
    return found == settings.minersUnlock.end() ? std::nullopt : found->second;
}

bool namesAPasswordFamily(const UnlockSettings &settings)
{
    return std::ranges::any_of(passwordFamilies(), [&](FirmwareVendorEnum vendor) {
        return methodOf(settings, vendor).has_value();
    });
}

// The settings with those families' logins by `password`, the password before kept for the devices
// that still have it; a login by API key stays as it is, and none changed gives none.
std::optional<UnlockSettings> withPassword(const UnlockSettings &settings, const QString &password)
{
    UnlockSettings changed = settings.copyWith();
    bool any = false;
    for (const FirmwareVendorEnum vendor : passwordFamilies()) {
        const auto method = methodOf(settings, vendor);
        // With one family on an API key and another on a password, only the second changes; if
        // each of them uses an API key, any stays false and the result is nullopt.
        if (method && method->type == UnlockTypeEnum::apiKey)
            continue;
        // A family without a login gets a new password login, so the saved settings cover it from
        // now on.
        changed.minersUnlock[vendor] = method ? method->withPasswordChangedTo(password)
                                              : UnlockMethod(UnlockTypeEnum::password, password);
        any = true;
    }
    return any ? std::optional(std::move(changed)) : std::nullopt;
}

} // namespace

void store(NetworkGroupController &group, const QString &password)
{
    const std::optional<UnlockSettings> &own = group.model().unlockSettings();
    // Own settings count only if they name a login for one of these families; otherwise the app's
    // settings are changed instead.
    if (own && namesAPasswordFamily(*own)) {
        if (const auto changed = withPassword(*own, password))
            group.updateModel(group.model().copyWith({.unlockSettings = changed}));
        // Returns even when nothing changed: a group whose own logins are all by API key must not
        // alter the app's settings.
        return;
    }
    const auto service = SettingsService::instance();
    if (!service)
        return;
    AppSettings settings = service->settings();
    // Without saved unlock settings the defaults are the base, so the new password is added to
    // them.
    if (const auto changed = withPassword(settings.unlock.value_or(UnlockSettings::defaults()), password)) {
        settings.unlock = changed;
        service->saveSettings(std::move(settings));
    }
}

} // namespace saved_unlock_password
