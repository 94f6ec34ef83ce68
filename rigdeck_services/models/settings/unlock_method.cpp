#include "models/settings/unlock_method.h"

#include "models/settings/settings_json.h"
#include "util/json/json_helpers.h"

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
    return UnlockMethod(json_helpers::required<UnlockTypeEnum>(json, "type"),
                        json_helpers::optional<QString>(json, "password"),
                        json_helpers::optional<QString>(json, "login"));
}

Json UnlockMethod::toJson() const
{
    return Json{{"type", type}, {"password", password}, {"login", login}};
}
