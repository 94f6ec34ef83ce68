#pragma once

#include "models/settings/unlock_type_enum.h"
#include "util/json/json.h"

#include <QString>
#include <optional>

// How to log in to one vendor's devices. For `apiKey` the key is held in `password`.
class UnlockMethod {
public:
    explicit UnlockMethod(UnlockTypeEnum type, std::optional<QString> password = {},
                          std::optional<QString> login = {});

    // A password-only login with the factory password.
    static UnlockMethod passwordOnly();
    static UnlockMethod loginPassword(const QString &login, const QString &password);
    static UnlockMethod doNotUnlock();
    static UnlockMethod doNotDiscover();

    // "type" must name a member; the texts are optional.
    static UnlockMethod fromJson(const Json &json);
    Json toJson() const;

    bool operator==(const UnlockMethod &) const = default;

    UnlockTypeEnum type;
    std::optional<QString> password;
    std::optional<QString> login;
};
