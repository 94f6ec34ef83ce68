#pragma once

#include "models/settings/unlock_type_enum.h"
#include "util/json/json.h"

#include <QString>
#include <optional>
#include <vector>

// How to log in to one vendor's devices. For `apiKey` the key is held in `password`.
//
// After some devices of a family took a new password from the device list, the others may still
// have the one before: the method then keeps the earlier passwords, newest first, and a login
// that `password` does not open tries them in turn. They stay while the method's password is
// the one they were kept with; the form without them is the one older files hold.
class UnlockMethod {
public:
    explicit UnlockMethod(UnlockTypeEnum type, std::optional<QString> password = {},
                          std::optional<QString> login = {});

    // A password-only login with the factory password.
    static UnlockMethod passwordOnly();
    static UnlockMethod loginPassword(const QString &login, const QString &password);
    static UnlockMethod doNotUnlock();
    static UnlockMethod doNotDiscover();

    // At most this many earlier passwords are kept.
    static constexpr std::size_t maxFormerPasswords = 4;

    // "type" must name a member; the texts are optional. "formerPasswords", a list of texts, is
    // written only when there are any.
    static UnlockMethod fromJson(const Json &json);
    Json toJson() const;

    // A password login with `newPassword`, keeping the password this one logs in with (and those
    // it kept) as earlier ones.
    UnlockMethod withPasswordChangedTo(const QString &newPassword) const;
    // The passwords a login tries, in order: `password`, then the earlier ones.
    std::vector<QString> passwordsToTry() const;
    // Whether it holds a password, an API key or an earlier password.
    bool holdsSecret() const;

    bool operator==(const UnlockMethod &) const = default;

    UnlockTypeEnum type;
    std::optional<QString> password;
    std::optional<QString> login;
    std::vector<QString> formerPasswords;
};
