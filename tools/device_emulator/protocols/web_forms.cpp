/*
 * Parses form bodies and cookies out of requests, and makes random tokens and escaped text for
 * replies. The functions are independent of one another and keep no state between calls.
 */
#include "protocols/web_forms.h"

#include <QRandomGenerator>
#include <QUrlQuery>

namespace web_forms {

QHash<QString, QString> urlEncodedFields(const QByteArray &body)
{
    QHash<QString, QString> fields;
    const QUrlQuery query(QString::fromUtf8(body));
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded))
        fields.insert(name, value);
    return fields;
}

std::optional<QByteArray> requestCookie(const HttpRequest &request, const QByteArray &name)
{
    for (const auto &[header, value] : request.headers) {
        if (header.compare("Cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &pair : value.split(';')) {
            const QByteArray cookie = pair.trimmed();
            // Matching the name with its '=' keeps "sid" from matching "sid2=x". What follows is
            // returned whole, so a value may itself contain '=', and an empty value differs from a
            // missing cookie.
            if (cookie.startsWith(name + '='))
                return cookie.mid(name.size() + 1);
        }
    }
    return std::nullopt;
}

QByteArray randomHex()
{
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return bytes.toHex();
}

QByteArray htmlEscaped(const QString &text)
{
    QByteArray escaped;
    // One pass over the bytes, so the '&' of an inserted reference is not escaped again: "a<b"
    // gives "a&#60;b".
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '&':
            escaped += "&#38;";
            break;
        case '<':
            escaped += "&#60;";
            break;
        case '>':
            escaped += "&#62;";
            break;
        case '"':
            escaped += "&#34;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace web_forms
