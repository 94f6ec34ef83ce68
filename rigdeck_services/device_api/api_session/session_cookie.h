#pragma once

#include "device_api/http_client/http_headers.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// The session cookies of device logins. A login reply sets a cookie with attributes
// ("sysauth=1f2e; path=/cgi-bin/luci; HttpOnly"); later requests send back only its
// name=value pair, as browsers do.
namespace session_cookie {

// The name=value pair of a Set-Cookie value, trimmed: everything before its first ";".
QByteArray pair(const QByteArray &setCookie);

// The pair of the first Set-Cookie line whose cookie name contains `name` (any name when
// empty) and whose value is not empty; a line that clears the cookie sets no session.
std::optional<QByteArray> find(const HttpHeaders &headers, QByteArrayView name = {});

} // namespace session_cookie
