#pragma once

#include "device_api/api_session/cookie_api_session.h"
#include "models/settings/unlock_method.h"

// The login of one Avalon device: the session cookie its login reply set, and the method it
// logged in with, for the login that goes before every pool change. A login the device
// refused gives a session without cookie, which is not unlocked.
class CanaanApiSession : public CookieApiSession {
public:
    CanaanApiSession(UnlockMethod method, std::optional<QByteArray> cookie)
        : CookieApiSession(std::move(cookie)), _method(std::move(method))
    { }

    const UnlockMethod &unlockMethod() const { return _method; }

private:
    UnlockMethod _method;
};
