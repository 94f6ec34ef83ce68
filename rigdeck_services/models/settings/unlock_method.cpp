#include "models/settings/unlock_method.h"

#include "models/settings/settings_json.h"
#include "util/json/json_helpers.h"

#include <algorithm>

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
    UnlockMethod method(json_helpers::required<UnlockTypeEnum>(json, "type"),
                        json_helpers::optional<QString>(json, "password"),
                        json_helpers::optional<QString>(json, "login"));
    method.formerPasswords = json_helpers::valueOr(json, "formerPasswords", std::vector<QString>());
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
