/*
 * Turns a device's Digest challenge into signed "Authorization" values. Header values pass through
 * fromHeaderValues, which keeps the first challenge that readDigest can use; the login object then
 * hashes credentials, nonce, count and request into each header. The challenge and the count sit
 * under one mutex, so a signature can't mix the nonce of one challenge with the count of another.
 * The algorithm table serves both ends: what readDigest lets through, authenticate can look up.
 */
#include "device_api/device_apis/bitmain/digest_authentication.h"

#include "device_api/http_client/http_auth_params.h"
#include "exceptions/app_exception.h"

#include <QCryptographicHash>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <array>

namespace {

// Counts from 1 to 0x10000000, then from 1 again.
constexpr quint32 lastRequestCount = 0x0FFFFFFF;

// One algorithm the client can answer; `session` marks the forms whose first hash is hashed once
// more with the nonce and the client nonce.
struct Algorithm {
    const char *name;
    QCryptographicHash::Algorithm hash;
    bool session;
};
constexpr auto algorithms = std::to_array<Algorithm>({
    {"MD5", QCryptographicHash::Md5, false},
    {"MD5-sess", QCryptographicHash::Md5, true},
    {"SHA-256", QCryptographicHash::Sha256, false},
    {"SHA-256-sess", QCryptographicHash::Sha256, true},
});

// Ignores case, so "md5" finds MD5. Null for an unknown name, by which readDigest turns a
// challenge down.
const Algorithm *algorithmNamed(const QString &name)
{
    for (const Algorithm &algorithm : algorithms)
        if (name.compare(QLatin1String(algorithm.name), Qt::CaseInsensitive) == 0)
            return &algorithm;
    return nullptr;
}

std::optional<DigestChallenge> readDigest(const HttpAuthScheme &challenge)
{
    const auto realm = challenge.param("realm");
    const auto nonce = challenge.param("nonce");
    if (!realm || !nonce || (realm->isEmpty() && nonce->isEmpty()))
        return std::nullopt;
    DigestChallenge digest{.realm = QString::fromUtf8(*realm), .nonce = QString::fromUtf8(*nonce)};
    if (const auto opaque = challenge.param("opaque"))
        digest.opaque = QString::fromUtf8(*opaque);
    if (const auto algorithm = challenge.param("algorithm"))
        digest.algorithm = QString::fromUtf8(*algorithm);
    // "auth, Auth-Int" becomes the entries auth and auth-int. A blank or absent qop leaves the
    // list empty, and authenticate then signs without count and client nonce in the response hash.
    if (const auto qop = challenge.param("qop"))
        for (const QByteArray &option : qop->split(','))
            if (!option.trimmed().isEmpty())
                digest.qop << QString::fromUtf8(option.trimmed()).toLower();
    digest.stale = challenge.param("stale").value_or(QByteArray()).toLower() == "true";
    // A challenge that names no algorithm keeps the default MD5 and passes. An offer of auth-int
    // alone is refused, since authenticate signs for auth only.
    if (!algorithmNamed(digest.algorithm) ||
        (!digest.qop.isEmpty() && !digest.qop.contains(QLatin1String("auth"))))
        return std::nullopt;
    return digest;
}

QByteArray hexDigest(QCryptographicHash::Algorithm algorithm, const QString &text)
{
    return QCryptographicHash::hash(text.toUtf8(), algorithm).toHex();
}

QByteArray quoted(const QString &value)
{
    return quotedHttpString(value.toUtf8());
}

QString randomClientNonce()
{
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(words.data()), sizeof(words)).toHex());
}

} // namespace

std::optional<DigestChallenge> DigestChallenge::fromHeaderValues(const QList<QByteArray> &values)
{
    // An unusable Digest challenge is passed over and the search goes on, so the device's order
    // decides, not the strength of the algorithm.
    for (const QByteArray &value : values)
        for (const HttpAuthScheme &challenge : parseHttpAuth(value))
            if (challenge.scheme.compare("Digest", Qt::CaseInsensitive) == 0)
                if (auto digest = readDigest(challenge))
                    return digest;
    return std::nullopt;
}

DigestAuthentication::DigestAuthentication(QString username, QString password, DigestChallenge challenge,
                                           std::optional<quint32> requestCount)
    : _username(std::move(username)), _password(std::move(password)), _challenge(std::move(challenge)),
      _requestCount(requestCount)
{ }

QString DigestAuthentication::realm() const
{
    const QMutexLocker lock(&_mutex);
    return _challenge.realm;
}

QString DigestAuthentication::nonce() const
{
    const QMutexLocker lock(&_mutex);
    return _challenge.nonce;
}

std::optional<quint32> DigestAuthentication::requestCount() const
{
    const QMutexLocker lock(&_mutex);
    return _requestCount;
}

QByteArray DigestAuthentication::authenticate(HttpMethod method, const QString &uri)
{
    // Checked before the count moves, so a refused call uses up no count.
    if (method == HttpMethod::none)
        throw AppException(QStringLiteral("error.repository.unlock_method_not_supported"));
    const QString cnonce = randomClientNonce();

    const QMutexLocker lock(&_mutex);
    // A stored 0x0FFFFFFF still rises to 0x10000000; the call after that starts over at 1, as does
    // a login without a count.
    if (!_requestCount || *_requestCount > lastRequestCount)
        _requestCount = 0;
    ++*_requestCount;
    // Eight hex digits, padded with zeros: count 26 gives 0000001a. The hash and the header must
    // carry the same text.
    const QString nc = QStringLiteral("%1").arg(*_requestCount, 8, 16, QLatin1Char('0'));
    // The challenge must name an algorithm of the table, as those from fromHeaderValues do.
    const Algorithm &algorithm = *algorithmNamed(_challenge.algorithm);
    const auto hash = [&](const QString &text) {
        return QString::fromLatin1(hexDigest(algorithm.hash, text));
    };

    QString ha1 = hash(_username + u':' + _challenge.realm + u':' + _password);
    if (algorithm.session)
        ha1 = hash(ha1 + u':' + _challenge.nonce + u':' + cnonce);
    const QString ha2 = hash(QString::fromLatin1(httpMethodVerb(method)) + u':' + uri);
    const bool protectedRequest = !_challenge.qop.isEmpty();
    const QString response =
        protectedRequest
            ? hash(ha1 + u':' + _challenge.nonce + u':' + nc + u':' + cnonce + QStringLiteral(":auth:") + ha2)
            : hash(ha1 + u':' + _challenge.nonce + u':' + ha2);

    QList<QByteArray> parts{
        "username=" + quoted(_username),
        "realm=" + quoted(_challenge.realm),
        "nonce=" + quoted(_challenge.nonce),
        "uri=" + quoted(uri),
    };
    if (protectedRequest)
        parts << "cnonce=" + quoted(cnonce) << "nc=" + nc.toLatin1() << "qop=auth";
    parts << "algorithm=" + _challenge.algorithm.toUtf8() << "response=" + quoted(response);
    if (_challenge.opaque)
        parts << "opaque=" + quoted(*_challenge.opaque);
    return "Digest " + parts.join(", ");
}

void DigestAuthentication::renew(DigestChallenge challenge)
{
    const QMutexLocker lock(&_mutex);
    _challenge = std::move(challenge);
    // Nothing has been signed on the new nonce yet, so the next request on it counts as 1.
    _requestCount.reset();
}
