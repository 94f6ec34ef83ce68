/*
 * Keeps a login method together with its earlier passwords and the devices each password opened
 * last, and turns that record into an ordered list of passwords to try. Changing or typing a
 * password builds a new method and leaves the old one as it was, while noteOpened updates the
 * method in place as logins succeed. A device moves between the passwords' sets when it is noted,
 * and an earlier password disappears when its last known device moves away. In JSON the device
 * sets are matched to passwords by position alone, so reading and writing must keep the same
 * order.
 */
#include "models/settings/unlock_method.h"

#include "models/settings/settings_json.h"

#include <algorithm>

namespace {

// The earlier passwords under "formerPasswords"; none when the key is missing or null.
std::vector<UnlockMethod::KeptPassword> formerPasswordsOf(const Json &json)
{
    const auto found = json.find("formerPasswords");
    if (found == json.end() || found->is_null())
        return {};
    if (!found->is_array() ||
        !std::all_of(found->begin(), found->end(), [](const Json &value) { return value.is_string(); }))
        throw settings_json::ValueError("formerPasswords", "must be a list of texts");
    std::vector<UnlockMethod::KeptPassword> passwords;
    // The device sets start empty; readOpenedDevices fills them afterwards by position.
    for (const Json &value : *found)
        passwords.push_back({.password = value.get<QString>(), .openedDevices = {}});
    return passwords;
}

// Reads "openedDevices" into the devices of the password and of each earlier one; a list
// shorter than the passwords leaves the rest unknown, a longer one's extra entries are not read.
void readOpenedDevices(const Json &json, UnlockMethod &method)
{
    const auto found = json.find("openedDevices");
    if (found == json.end() || found->is_null())
        return;
    if (!found->is_array())
        throw settings_json::ValueError("openedDevices", "must be a list of lists of device addresses");
    // Entry 0 belongs to the current password and entry n to the nth earlier one. These pointers
    // reach into formerPasswords, so that vector must not grow or shrink while they are in use.
    std::vector<DeviceAddressSet *> sets{&method.openedDevices};
    for (auto &former : method.formerPasswords)
        sets.push_back(&former.openedDevices);
    // Stops at the shorter of the two: with two earlier passwords there are three sets, and a list
    // of two entries leaves the oldest password's set empty.
    for (std::size_t index = 0; index < found->size() && index < sets.size(); ++index)
        *sets[index] = settings_json::nested("openedDevices",
                                             [&] { return DeviceAddressSet::fromJson((*found)[index]); });
}

} // namespace

UnlockMethod::UnlockMethod(UnlockTypeEnum type, std::optional<QString> password, std::optional<QString> login)
    : type(type), password(std::move(password)), login(std::move(login))
{ }

UnlockMethod UnlockMethod::passwordOnly()
{
    return UnlockMethod(UnlockTypeEnum::password, QStringLiteral("flint"));
}

UnlockMethod UnlockMethod::loginPassword(const QString &login, const QString &password)
{
    return UnlockMethod(UnlockTypeEnum::loginPassword, password, login);
}

UnlockMethod UnlockMethod::doNotUnlock()
{
    return UnlockMethod(UnlockTypeEnum::doNotUnlock);
}

UnlockMethod UnlockMethod::doNotDiscover()
{
    return UnlockMethod(UnlockTypeEnum::doNotDiscover);
}

UnlockMethod UnlockMethod::fromJson(const Json &json)
{
    settings_json::requireObject(json, "unlock method");
    const auto type = settings_json::optionalEnum<UnlockTypeEnum>(json, "type", "an unlock type");
    if (!type)
        throw settings_json::ValueError("type", "must be given");
    UnlockMethod method(*type, settings_json::optionalText(json, "password"),
                        settings_json::optionalText(json, "login"));
    method.formerPasswords = formerPasswordsOf(json);
    // Has to follow the earlier passwords, because their number decides how many device sets are
    // read.
    readOpenedDevices(json, method);
    return method;
}

Json UnlockMethod::toJson() const
{
    Json json{{"type", type}, {"password", password}, {"login", login}};
    if (formerPasswords.empty() && openedDevices.empty())
        return json;
    Json passwords = Json::array();
    // The current password's set is written first even when it is empty; leaving it out would
    // shift each later set onto the wrong password.
    Json devices = Json::array({openedDevices.toJson()});
    bool anyDevice = !openedDevices.empty();
    for (const KeptPassword &former : formerPasswords) {
        passwords.push_back(former.password);
        devices.push_back(former.openedDevices.toJson());
        anyDevice = anyDevice || !former.openedDevices.empty();
    }
    if (!formerPasswords.empty())
        json["formerPasswords"] = std::move(passwords);
    // Once one device is known, the sets of all passwords are written, empty ones included, to
    // keep the positions aligned.
    if (anyDevice)
        json["openedDevices"] = std::move(devices);
    return json;
}

DeviceAddressSet *UnlockMethod::devicesOf(const QString &wanted)
{
    // An unset password equals no text, not even an empty one. The pointer returned from this
    // method may lead into formerPasswords and is stale once that vector changes.
    if (password == wanted)
        return &openedDevices;
    const auto former = std::ranges::find(formerPasswords, wanted, &KeptPassword::password);
    return former == formerPasswords.end() ? nullptr : &former->openedDevices;
}

UnlockMethod UnlockMethod::withPasswordChangedTo(const QString &newPassword,
                                                 const std::vector<DeviceIpAddress> &devices) const
{
    // The new method begins without a login text and without earlier passwords; the branches below
    // add what carries over. A method of another type passes nothing on, since its password may be
    // an API key.
    UnlockMethod changed(UnlockTypeEnum::password, newPassword);
    if (type == UnlockTypeEnum::password && password != newPassword) {
        // The password in force stays as the newest earlier one, whatever is known of it.
        changed.formerPasswords = formerPasswords;
        // Going back to an earlier password takes it out of the list along with its devices, so it
        // is not held twice. With A current and B, C earlier, changing to C gives C current and A,
        // B earlier.
        const auto taken = std::ranges::find(changed.formerPasswords, newPassword, &KeptPassword::password);
        if (taken != changed.formerPasswords.end()) {
            changed.openedDevices = taken->openedDevices;
            changed.formerPasswords.erase(taken);
        }
        if (password)
            changed.formerPasswords.insert(changed.formerPasswords.begin(), {*password, openedDevices});
    } else if (type == UnlockTypeEnum::password) {
        // The password stays the same, so the whole method is kept, login included, and only the
        // devices remain to be noted.
        changed = *this;
    }
    // Comes last because noting a device also removes it from its previous password, which must
    // already be in the list of earlier ones.
    for (const DeviceIpAddress &device : devices)
        changed.noteOpened(device, newPassword);
    return changed;
}

UnlockMethod UnlockMethod::withPasswordTyped(const QString &typed) const
{
    if (type != UnlockTypeEnum::password)
        return UnlockMethod(UnlockTypeEnum::password, typed, login);
    // Typing the same password again changes nothing, so earlier passwords without known devices
    // survive it.
    if (password == typed)
        return *this;
    UnlockMethod result = withPasswordChangedTo(typed);
    result.login = login;
    // This also covers the password just replaced: if no device is known to open with it, it goes
    // at once.
    std::erase_if(result.formerPasswords,
                  [](const KeptPassword &former) { return former.openedDevices.empty(); });
    return result;
}

bool UnlockMethod::noteOpened(const DeviceIpAddress &device, const QString &opening)
{
    DeviceAddressSet *devices = devicesOf(opening);
    // A device already noted under this password needs no move, so the caller learns that nothing
    // changed.
    if (!devices || devices->contains(device))
        return false;
    // A device may stand under one password only, so it leaves the current password's set when an
    // earlier one opened it.
    if (devices != &openedDevices)
        openedDevices.erase(device);
    // A kept password whose last known device opens with another one opens none that is known.
    std::erase_if(formerPasswords, [&](KeptPassword &former) {
        // The order of the tests matters. The opening password is skipped first, so it cannot be
        // dropped and the lookup below still finds it; a set that was empty beforehand does not
        // count as emptied by this device.
        return former.password != opening && former.openedDevices.erase(device) &&
               former.openedDevices.empty();
    });
    // Found again: erasing moves the earlier passwords.
    devicesOf(opening)->insert(device);
    return true;
}

std::vector<QString> UnlockMethod::passwordsToTry(const DeviceIpAddress &device) const
{
    std::vector<QString> passwords;
    const auto add = [&passwords](const QString &candidate) {
        // The passes below may offer the same password twice; the first offer fixes its place, and
        // nothing is added once the limit is reached.
        if (passwords.size() < maxLoginsPerDevice &&
            std::ranges::find(passwords, candidate) == passwords.end())
            passwords.push_back(candidate);
    };
    // Passwords known to open this device go first, so the limit cannot cut them off in favour of
    // untested ones. With A current, B and C earlier, and the device last opened by C, the order
    // is C, A, B.
    if (password && openedDevices.contains(device))
        add(*password);
    for (const KeptPassword &former : formerPasswords)
        if (former.openedDevices.contains(device))
            add(former.password);
    if (password)
        add(*password);
    // The list runs from newest to oldest, so when the limit bites, the oldest passwords are left
    // out.
    for (const KeptPassword &former : formerPasswords)
        add(former.password);
    return passwords;
}

bool UnlockMethod::holdsSecret() const
{
    // An unset or empty current password does not count, whereas an earlier one counts whatever
    // its text. The type is not consulted.
    return (password && !password->isEmpty()) || !formerPasswords.empty();
}
