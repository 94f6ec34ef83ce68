#pragma once

#include "device_api/api_session/session_cookie.h"
#include "models/miner/api_session.h"

#include <QByteArray>
#include <QPair>
#include <optional>

// A login proven by the session cookie its reply set: unlocked exactly when there is one, which
// every later request sends back as its Cookie header (the name=value pair only).
class CookieApiSession : public ApiSession {
public:
    explicit CookieApiSession(std::optional<QByteArray> cookie) : _cookie(std::move(cookie)) { }

    // "name=value", as the Cookie header sends it.
    const std::optional<QByteArray> &cookie() const { return _cookie; }
    bool unlocked() const override { return _cookie.has_value(); }

    // The Cookie header of every request; none without cookie.
    std::optional<QPair<QByteArray, QByteArray>> toRequestHeader() const
    {
        if (!_cookie)
            return std::nullopt;
        return QPair<QByteArray, QByteArray>("Cookie", *_cookie);
    }

private:
    std::optional<QByteArray> _cookie;
};
