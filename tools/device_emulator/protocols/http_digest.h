#pragma once

#include "protocols/http_message.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <deque>

// The server side of HTTP digest authentication as a device's web server does it (RFC 7616,
// MD5, qop "auth"). It hands out nonces in its challenges and takes a request only when its
// credentials carry the login, the server's realm and opaque, a nonce it handed out, the
// request's own target as uri, a nonce count not used before on that nonce and the right
// response for the password. One guard serves one device.
class DigestGuard {
public:
    enum class Verdict {
        accepted,
        absent,   // no digest credentials
        stale,    // right credentials on a nonce it no longer knows, or a count used before
        rejected, // anything else: wrong login or password, realm, opaque, uri
    };

    explicit DigestGuard(QByteArray realm);

    Verdict check(const HttpRequest &request, const QString &login, const QString &password);
    // A fresh challenge: "Digest realm=…, nonce=…, qop="auth", …", with stale=true on request.
    QByteArray challenge(bool stale);
    // Forgets every nonce it handed out, as a device that restarts does.
    void forgetNonces();

private:
    QByteArray _realm;
    QByteArray _opaque;
    QHash<QByteArray, QSet<QByteArray>> _usedCounts; // by nonce
    std::deque<QByteArray> _nonces;                  // oldest first
};

// The 401 reply that carries a guard's fresh challenge.
HttpResponse digestChallengeReply(DigestGuard &guard, bool stale);
