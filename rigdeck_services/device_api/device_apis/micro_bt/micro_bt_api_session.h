#pragma once

#include "device_api/api_session/api_session.h"
#include "device_api/api_session/session_cookie.h"

#include <QByteArray>
#include <optional>

// The LuCI login of one WhatsMiner device: the "sysauth" session cookie its login reply set.
class MicroBtApiSession : public ApiSession {
public:
    explicit MicroBtApiSession(std::optional<QByteArray> cookie = std::nullopt) : _cookie(std::move(cookie))
    { }

    // The session from the headers of a login reply (none when the login request failed): the
    // first Set-Cookie line whose cookie is named "sysauth…" and holds a value, cut to its
    // name=value pair; the attributes after it (path, expiry) are never sent back. A reply
    // without one, or one that clears the cookie, gives a session without cookie.
    static MicroBtApiSession parseFromHeaders(const std::optional<HttpHeaders> &headers)
    {
        return MicroBtApiSession(headers ? session_cookie::find(*headers, "sysauth") : std::nullopt);
    }

    // "sysauth=…", as the Cookie header sends it.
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
