#include "services/logging_service/secret_redactor.h"

#include <QRegularExpression>

namespace {

// A secret-bearing name, possibly quoted, then ":" or "=", then the value: a quoted text
// (with escapes) or a run up to the next separator.
const QRegularExpression &namedValue()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"re((?<name>["']?\b(?:[\w-]*(?:password|passwd|pwd|token|api[_-]?key|secret)[\w-]*|pass)["']?))re"
                       R"re((?<sep>\s*[:=]\s*))re"
                       R"re((?<value>"(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*'|[^\s,;&}\]"']+))re"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The rest of the line after an authorization header's name: scheme and credentials.
const QRegularExpression &authorization()
{
    static const QRegularExpression pattern(QStringLiteral(R"re((?<name>\b(?:proxy-)?authorization["']?\s*[:=]\s*)[^\r\n]+)re"),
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
    return result.replace(authorization(), QStringLiteral("\\1") + QString::fromLatin1(mask));
}
