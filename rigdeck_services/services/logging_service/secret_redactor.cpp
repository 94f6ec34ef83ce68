#include "services/logging_service/secret_redactor.h"

#include <QRegularExpression>

namespace {

// A secret-bearing name, possibly quoted, then ":" or "=", then the value: a quoted text
// (with escapes), a flat object or list (a password change holds both passwords), or a run up
// to the next separator. Besides the obvious names: names ending in "pw" ("pool1pw", "pw"),
// the JSON key "key" (API keys go out so), the session ids of cgminer-style APIs ("SessionID"), the
// LuCI login cookie ("sysauth") and the LuCI session token in paths (";stok=").
const QRegularExpression &namedValue()
{
    static const QRegularExpression pattern(
        QStringLiteral(
            R"re((?<name>["']?\b(?:[\w-]*(?:password|passwd|pwd|token|api[_-]?key|secret|session[_-]?id|sysauth)[\w-]*|[\w-]*pw|pass|stok)["']?|"key"|'key'))re"
            R"re((?<sep>\s*[:=]\s*))re"
            R"re((?<value>"(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*'|\{[^{}]*\}|\[[^\[\]]*\]|[^\s,;&}\]"']+))re"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The rest of the line after the name of a header that carries credentials: an
// authorization's scheme and credentials, a cookie's session values.
const QRegularExpression &credentialHeader()
{
    static const QRegularExpression pattern(
        QStringLiteral(
            R"re((?<name>\b(?:(?:proxy-)?authorization|(?:set-)?cookie)["']?\s*[:=]\s*)[^\r\n]+)re"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The password of a URL's user information: scheme://user:password@host.
const QRegularExpression &urlPassword()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"re((?<name>\b[a-z][a-z0-9+.-]*://[^/\s:@"',;]*:)[^/\s@"',;]+@)re"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

QString maskedValue(const QString &value)
{
    const QString mask = QString::fromLatin1(SecretRedactor::mask);
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
        return value.front() + mask + value.front();
    return mask;
}

} // namespace

QString SecretRedactor::redact(const QString &text)
{
    QString result;
    qsizetype done = 0;
    auto it = namedValue().globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        result += QStringView(text).mid(done, match.capturedStart(u"value") - done);
        result += maskedValue(match.captured(u"value"));
        done = match.capturedEnd(u"value");
    }
    result += QStringView(text).mid(done);
    const QString masked = QString::fromLatin1(mask);
    return result.replace(credentialHeader(), QStringLiteral("\\1") + masked)
        .replace(urlPassword(), QStringLiteral("\\1") + masked + QLatin1Char('@'));
}
