/*
 * Checks digest credentials against state shared by challenges and requests: a challenge records a
 * nonce, and a later request is accepted only if that nonce is still known. Each accepted request
 * uses up its nonce count. A client thus needs a challenge first, and must be challenged again
 * once its nonce has been dropped or forgotten.
 */
#include "protocols/http_digest.h"

#include "device_api/http_client/http_auth_params.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace {

// Nonces a device keeps at once; older ones go stale.
constexpr std::size_t keptNonces = 256;

QByteArray randomHex(int bytes)
{
    QByteArray random(bytes, Qt::Uninitialized);
    // Each byte is drawn from 0 to 255 and becomes two hex digits, so 8 bytes give 16 characters.
    for (char &byte : random)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return random.toHex();
}

QByteArray md5(const QByteArray &text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

QByteArray requestTarget(const HttpRequest &request)
{
    // The request parser cut the target at the first "?"; it is joined again here because the
    // client signs the whole target as its uri.
    return request.query.isEmpty() ? request.path : request.path + '?' + request.query;
}

} // namespace

DigestGuard::DigestGuard(QByteArray realm) : _realm(std::move(realm)), _opaque(randomHex(8)) { }

DigestGuard::Verdict DigestGuard::check(const HttpRequest &request, const QString &login,
                                        const QString &password)
{
    const auto authorization = request.header("Authorization");
    const auto schemes = authorization ? parseHttpAuth(*authorization) : QList<HttpAuthScheme>();
    // Only the first scheme offered counts. A missing header and another scheme both end here,
    // before any credentials are compared.
    if (schemes.isEmpty() || schemes.front().scheme.compare("Digest", Qt::CaseInsensitive) != 0)
        return Verdict::absent;
    const HttpAuthScheme &credentials = schemes.front();
    // A missing parameter reads as empty, which lets the checks below treat absent and empty
    // alike.
    const auto value = [&](QByteArrayView name) { return credentials.param(name).value_or(QByteArray()); };
    const QByteArray nonce = value("nonce");
    const QByteArray count = value("nc");
    if (value("username") != login.toUtf8() || value("realm") != _realm || value("opaque") != _opaque ||
        value("uri") != requestTarget(request) || value("qop") != "auth" || count.isEmpty() ||
        value("cnonce").isEmpty() || (!value("algorithm").isEmpty() && value("algorithm") != "MD5"))
        return Verdict::rejected;
    const QByteArray ha1 = md5(login.toUtf8() + ':' + _realm + ':' + password.toUtf8());
    const QByteArray ha2 = md5(request.method + ':' + value("uri"));
    // Count and cnonce go in exactly as the client wrote them, since a different spelling of the
    // same number would give another hash.
    const QByteArray expected = md5(ha1 + ':' + nonce + ':' + count + ':' + value("cnonce") + ":auth:" + ha2);
    if (value("response") != expected)
        return Verdict::rejected;
    // The nonce is looked up only after the response has matched, so a stale verdict tells the
    // client that its password was right and a new nonce is enough.
    const auto used = _usedCounts.find(nonce);
    if (used == _usedCounts.end() || used->contains(count))
        return Verdict::stale; // replays count as stale too: the credentials themselves were right
    used->insert(count);
    return Verdict::accepted;
}

QByteArray DigestGuard::challenge(bool stale)
{
    const QByteArray nonce = randomHex(16);
    _nonces.push_back(nonce);
    _usedCounts.insert(nonce, {});
    // Both containers must hold the same nonces. The 257th challenge drops the oldest one together
    // with its used counts, so a request still using it becomes stale.
    if (_nonces.size() > keptNonces) {
        _usedCounts.remove(_nonces.front());
        _nonces.pop_front();
    }
    QByteArray value = "Digest realm=" + quotedHttpString(_realm) + ", nonce=" + quotedHttpString(nonce) +
                       ", qop=\"auth\", opaque=" + quotedHttpString(_opaque) + ", algorithm=MD5";
    if (stale)
        value += ", stale=true";
    return value;
}

void DigestGuard::forgetNonces()
{
    // Realm and opaque stay as they were, so correct credentials on an old nonce are judged stale,
    // not rejected.
    _usedCounts.clear();
    _nonces.clear();
}

HttpResponse digestChallengeReply(DigestGuard &guard, bool stale)
{
    return HttpResponse::html(401, "<html><body><h1>401 Unauthorized</h1></body></html>")
        .withHeader("WWW-Authenticate", guard.challenge(stale));
}
