#pragma once

#include "device_api/api_session/api_session.h"
#include "models/settings/unlock_method.h"

#include <QByteArray>
#include <QPair>
#include <optional>

// The login of one Avalon device: the session cookie its login reply set, and the method it
// logged in with, for the login that goes before every pool change. A login the device
// refused gives a session without cookie, which is not unlocked.
class CanaanApiSession : public ApiSession {
public:
    CanaanApiSession(UnlockMethod method, std::optional<QByteArray> cookie)
        : _method(std::move(method)), _cookie(std::move(cookie))
    { }

    const UnlockMethod &unlockMethod() const { return _method; }
    // The cookie's name=value pair.
    const std::optional<QByteArray> &cookie() const { return _cookie; }
    bool unlocked() const override { return _cookie.has_value(); }

    std::optional<QPair<QByteArray, QByteArray>> toRequestHeader() const
    {
        if (!_cookie)
            return std::nullopt;
        return QPair<QByteArray, QByteArray>("Cookie", *_cookie);
    }

private:
    UnlockMethod _method;
    std::optional<QByteArray> _cookie;
};
