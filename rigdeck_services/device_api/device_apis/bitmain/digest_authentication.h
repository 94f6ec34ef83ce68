#pragma once

#include "device_api/device_api_request/http_method.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <optional>

// One Digest challenge of a "WWW-Authenticate" header (RFC 7616, RFC 2617).
struct DigestChallenge {
    QString realm;
    QString nonce;
    std::optional<QString> opaque; // echoed as given
    QStringList qop;               // the offered protections; none from an RFC 2069 server
    QString algorithm = QStringLiteral("MD5");
    bool stale = false;

    // The first Digest challenge among a reply's "WWW-Authenticate" values that this client can
    // answer: realm and nonce given and not both empty, an algorithm it knows (MD5, SHA-256 and
    // their "-sess" forms) and, when protections are offered, "auth" among them. None when
    // there is no such challenge (a Basic one, a header without Digest, …).
    static std::optional<DigestChallenge> fromHeaderValues(const QList<QByteArray> &values);
};

// The digest login of one device: its credentials and the challenge they answer.
//
// One session serves every request of the device, on any thread and at the same time: taking
// the next nonce count and computing a header are one step under a lock, so the count rises by
// one with every request on a nonce and no two requests carry the same count, as servers that
// guard against replays require. A device that rejects a nonce sends a fresh challenge, which
// `renew` takes; counting then starts again.
class DigestAuthentication {
public:
    // `requestCount`: the count of the last request already signed on the challenge's nonce.
    DigestAuthentication(QString username, QString password, DigestChallenge challenge,
                         std::optional<quint32> requestCount = std::nullopt);

    const QString &username() const { return _username; }
    const QString &password() const { return _password; }
    QString realm() const;
    QString nonce() const;
    // The nonce count of the last signed request; none before the first.
    std::optional<quint32> requestCount() const;

    // The "Authorization" value of a request with `method` to `uri` (the path, such as
    // "/cgi-bin/stats.cgi"), signed with a fresh random client nonce; advances the count.
    // Throws AppException "error.repository.unlock_method_not_supported" for HttpMethod::none.
    QByteArray authenticate(HttpMethod method, const QString &uri);

    // Answers `challenge` from now on.
    void renew(DigestChallenge challenge);

private:
    const QString _username;
    const QString _password;
    mutable QMutex _mutex;
    DigestChallenge _challenge;
    std::optional<quint32> _requestCount;
};
