/*
 * Writes login passwords into the unlock settings that govern a device, either its group's own or
 * the application's. Two paths lead there: store() rewrites the methods of the password families
 * after a password change, while LoginRecorder gathers logins one by one and flush() notes them in
 * a batch. Both work on a copy of the settings and hand it back only when something changed.
 * store() flushes the recorder first, so that the new password is set over methods that already
 * know the earlier logins.
 */
#include "screens/common/controllers/saved_unlock_password.h"

#include "models/miner/miner.h"
#include "models/tasks/implementations/change_password_task.h"
#include "repository/base/password_logins.h"
#include "repository/device_families.h"
#include "screens/common/controllers/network_group_controller.h"
#include "screens/common/controllers/network_group_list_controller.h"
#include "services/settings_service/settings_service.h"

#include <algorithm>
#include <unordered_map>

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
    // A family that is missing and one listed without a method both give none.
    const auto found = settings.minersUnlock.find(vendor);
    return found == settings.minersUnlock.end() ? std::nullopt : found->second;
}

// Whether a group's own methods decide the login of `vendor` (Farm's merge over the application's).
bool setsFamily(const std::optional<UnlockSettings> &own, FirmwareVendorEnum vendor)
{
    // Here a family listed without a method still counts as the group's own, unlike in methodOf().
    // noteAll() then finds no method to note its login in and passes over it.
    return own && own->minersUnlock.contains(vendor);
}

bool namesAPasswordFamily(const UnlockSettings &settings)
{
    return std::ranges::any_of(passwordFamilies(), [&](FirmwareVendorEnum vendor) {
        return methodOf(settings, vendor).has_value();
    });
}

// The settings with those families' logins by `password`, taken by `devices`; a login by API key
// stays as it is, and none changed gives none.
std::optional<UnlockSettings> withPassword(const UnlockSettings &settings, const QString &password,
                                           const std::vector<DeviceIpAddress> &devices)
{
    UnlockSettings changed = settings.copyWith();
    bool any = false;
    for (const FirmwareVendorEnum vendor : passwordFamilies()) {
        const auto method = methodOf(settings, vendor);
        if (method && method->type == UnlockTypeEnum::apiKey)
            continue;
        // A family without a method gets a new password login, so the result covers every password
        // family except those that log in by API key.
        changed.minersUnlock[vendor] =
            method ? method->withPasswordChangedTo(password, devices)
                   : UnlockMethod(UnlockTypeEnum::password).withPasswordChangedTo(password, devices);
        any = true;
    }
    return any ? std::optional(std::move(changed)) : std::nullopt;
}

// Notes the logins of `opened` in `settings`; whether any changed them.
template <typename Logins>
bool noteAll(UnlockSettings &settings, const Logins &opened)
{
    bool changed = false;
    for (const auto *login : opened) {
        auto found = settings.minersUnlock.find(login->family);
        // noteOpened() stands left of the || so that it runs for every login; the other way round,
        // the first change would keep the later logins from being noted.
        if (found != settings.minersUnlock.end() && found->second)
            changed = found->second->noteOpened(login->device, login->password) || changed;
    }
    return changed;
}

} // namespace

void store(NetworkGroupController &group, const QString &password,
           const std::vector<DeviceIpAddress> &devices)
{
    if (NetworkGroupListController *list = group.list())
        list->loginRecorder().flush();
    const std::optional<UnlockSettings> &own = group.model().unlockSettings();
    // A group that names at least one password family takes the whole change itself. The
    // application's settings are then left alone, even when withPassword() gives none because each
    // family logs in by API key.
    if (own && namesAPasswordFamily(*own)) {
        if (const auto changed = withPassword(*own, password, devices))
            group.updateModel(group.model().copyWith({.unlockSettings = changed}));
        return;
    }
    const auto service = SettingsService::instance();
    if (!service)
        return;
    AppSettings settings = service->settings();
    if (const auto changed =
            withPassword(settings.unlock.value_or(UnlockSettings::defaults()), password, devices)) {
        settings.unlock = changed;
        service->saveSettings(std::move(settings));
    }
}

LoginRecorder::LoginRecorder(NetworkGroupListController &groups) : _groups(groups)
{
    _batch.setSingleShot(true);
    _batch.setInterval(1000);
    connect(&_batch, &QTimer::timeout, this, &LoginRecorder::flush);
    password_logins::listen(this,
                            [this](const Miner &miner, const QString &password) { opened(miner, password); });
}

LoginRecorder::~LoginRecorder()
{
    // Logins still pending are not stored here; stop() or flush() has to do that before.
    password_logins::stop(this);
}

void LoginRecorder::stop()
{
    flush();
    password_logins::stop(this);
}

void LoginRecorder::opened(const Miner &miner, const QString &password)
{
    // Whose method was in force is settled now, at the login, and not at the flush, by when the
    // group's settings may have changed.
    _pending.push_back({.groupId = miner.farm().groupId(),
                        .groupsOwn = setsFamily(miner.farm().unlockSettings(), miner.type()),
                        .family = miner.type(),
                        .device = miner.ip(),
                        .password = password});
    // A running timer is not restarted, so a steady stream of logins cannot put the save off:
    // logins at 0, 400 and 900 ms are stored together at about 1000 ms.
    if (!_batch.isActive())
        _batch.start();
}

void LoginRecorder::flush()
{
    // flush() is also called directly, and the timer must not fire later for a batch already
    // stored.
    _batch.stop();
    if (_pending.empty())
        return;
    // Emptied before anything is saved, so a login reported meanwhile starts a new batch. The
    // pointers gathered below point into this vector, which must stay unchanged until the end.
    const std::vector<Opened> pending = std::exchange(_pending, {});
    std::vector<const Opened *> application;
    std::unordered_map<quint64, std::vector<const Opened *>> groupsOwn;
    for (const Opened &login : pending)
        (login.groupsOwn ? groupsOwn[login.groupId] : application).push_back(&login);
    // A group's own logins go to the group while it is listed; gone, nothing keeps them.
    for (const auto &group : _groups.model()) {
        const auto its = groupsOwn.find(group->model().groupId());
        if (its == groupsOwn.end() || group->isDisposed())
            continue;
        // Read afresh: if the group has lost its own settings since the login, the login is
        // dropped and not moved to the application's.
        std::optional<UnlockSettings> own = group->model().unlockSettings();
        if (own && noteAll(*own, its->second))
            group->updateModel(group->model().copyWith({.unlockSettings = std::move(own)}));
    }
    const auto service = SettingsService::instance();
    if (application.empty() || !service)
        return;
    AppSettings settings = service->settings();
    UnlockSettings unlock = settings.unlock.value_or(UnlockSettings::defaults());
    // Logins that teach nothing new cause no save of the settings.
    if (!noteAll(unlock, application))
        return;
    settings.unlock = std::move(unlock);
    service->saveSettings(std::move(settings));
}

} // namespace saved_unlock_password
