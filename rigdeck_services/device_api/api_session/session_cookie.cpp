/*
 * Cuts a login reply's Set-Cookie lines down to the pair a later request can send, taking the
 * first usable one.
 */
#include "device_api/api_session/session_cookie.h"

namespace session_cookie {

QByteArray pair(const QByteArray &setCookie)
{
    const qsizetype end = setCookie.indexOf(';');
    return (end < 0 ? setCookie : setCookie.left(end)).trimmed();
}

std::optional<QByteArray> find(const HttpHeaders &headers, QByteArrayView name)
{
    for (const QByteArray &line : headerValues(headers, "Set-Cookie")) {
        const QByteArray cookie = pair(line);
        const qsizetype equals = cookie.indexOf('=');
        // Skips "abc" (no "="), "=abc" (no name) and "sysauth=" (no value).
        if (equals <= 0 || equals == cookie.size() - 1)
            continue;
        if (name.isEmpty() || cookie.left(equals).contains(name))
            return cookie;
    }
    return std::nullopt;
}

} // namespace session_cookie
