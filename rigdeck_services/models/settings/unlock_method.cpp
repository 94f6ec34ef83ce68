#include "models/settings/unlock_method.h"

#include "models/settings/settings_json.h"

#include <algorithm>

namespace {

// The earlier passwords under "formerPasswords", at most as many as a method keeps; none when
// the key is missing or null.
std::vector<QString> formerPasswordsOf(const Json &json)
{
    const auto found = json.find("formerPasswords");
    if (found == json.end() || found->is_null())
        return {};
    if (!found->is_array() ||
        !std::all_of(found->begin(), found->end(), [](const Json &value) { return value.is_string(); }))
        throw settings_json::ValueError("formerPasswords", "must be a list of texts");
    std::vector<QString> passwords;
    for (const Json &value : *found)
        if (passwords.size() < UnlockMethod::maxFormerPasswords)
            passwords.push_back(value.get<QString>());
    return passwords;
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
    return method;
}

Json UnlockMethod::toJson() const
{
    Json json{{"type", type}, {"password", password}, {"login", login}};
    if (!formerPasswords.empty())
        json["formerPasswords"] = formerPasswords;
    return json;
}

UnlockMethod UnlockMethod::withPasswordChangedTo(const QString &newPassword) const
{
    UnlockMethod changed(UnlockTypeEnum::password, newPassword);
    if (type != UnlockTypeEnum::password)
        return changed;
    for (const QString &earlier : passwordsToTry())
        if (earlier != newPassword && changed.formerPasswords.size() < maxFormerPasswords &&
            std::find(changed.formerPasswords.begin(), changed.formerPasswords.end(), earlier) ==
                changed.formerPasswords.end())
            changed.formerPasswords.push_back(earlier);
    return changed;
}

std::vector<QString> UnlockMethod::passwordsToTry() const
{
    std::vector<QString> passwords;
    if (password)
        passwords.push_back(*password);
    passwords.insert(passwords.end(), formerPasswords.begin(), formerPasswords.end());
    return passwords;
}

bool UnlockMethod::holdsSecret() const
{
    return (password && !password->isEmpty()) || !formerPasswords.empty();
}
