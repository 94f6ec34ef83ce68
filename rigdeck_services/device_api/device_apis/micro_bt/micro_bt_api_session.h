#pragma once

#include "device_api/api_session/cookie_api_session.h"
#include "device_api/http_client/http_headers.h"

// The LuCI login of one WhatsMiner device: the "sysauth" session cookie its login reply set.
class MicroBtApiSession : public CookieApiSession {
public:
    using CookieApiSession::CookieApiSession;

    // The session from the headers of a login reply (none when the login request failed): the
    // first Set-Cookie line whose cookie is named "sysauth…" and holds a value. A reply without
    // one, or one that clears the cookie, gives a session without cookie.
    static MicroBtApiSession parseFromHeaders(const std::optional<HttpHeaders> &headers)
    {
        return MicroBtApiSession(headers ? session_cookie::find(*headers, "sysauth") : std::nullopt);
    }
};
