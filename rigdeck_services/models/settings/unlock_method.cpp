#include "models/settings/unlock_method.h"

#include "models/settings/settings_json.h"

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
    return UnlockMethod(*type, settings_json::optionalText(json, "password"),
                        settings_json::optionalText(json, "login"));
}

Json UnlockMethod::toJson() const
{
    return Json{{"type", type}, {"password", password}, {"login", login}};
}
