#include "device_api/device_apis/cgminer/cgminer_reply_decoder.h"

#include "util/decimal_integer.h"
#include "util/json/bounded_json.h"

#include <QRegularExpression>

namespace {

// ECMAScript meanings: \w is ASCII (no Unicode properties), \z is the very end of the text.
const QRegularExpression &lastSimpleMember()
{
    static const QRegularExpression pattern(QStringLiteral(R"re((, ?"[\w ]*":?"?\w*)[}\]]*\z)re"));
    return pattern;
}

const QRegularExpression &trailingPointOrComma()
{
    static const QRegularExpression pattern(QStringLiteral(R"re([.,] ?\z)re"));
    return pattern;
}

const QRegularExpression &stringLiteral()
{
    static const QRegularExpression pattern(QStringLiteral(R"re("[^"]*")re"));
    return pattern;
}

const QRegularExpression &innermostArray()
{
    static const QRegularExpression pattern(QStringLiteral(R"re(\[[^\]]*\])re"));
    return pattern;
}

const QRegularExpression &innermostObject()
{
    static const QRegularExpression pattern(QStringLiteral(R"re(\{[^\}]*\})re"));
    return pattern;
}

// A control character as JSON writes it inside a string: "\n", or "\u001f".
QString escapedControl(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
        return QStringLiteral("\\n");
    case u'\r':
        return QStringLiteral("\\r");
    case u'\t':
        return QStringLiteral("\\t");
    default:
        return QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
}

// Commas that stand right after an opener or right before a closer ("[,{", ",}"), outside
// string literals; the escape \' (valid in no JSON string) as a plain quote; and control
// characters inside string literals (a model "Type" ending in a line break) escaped. Firmware
// writes all three; they never occur in a reply that decodes.
QString withLexicalFaultsMended(const QString &text)
{
    QString result;
    result.reserve(text.size());
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inString) {
            if (c == u'\\' && i + 1 < text.size()) {
                const QChar escaped = text.at(++i);
                if (escaped != u'\'')
                    result += c;
                result += escaped;
                continue;
            }
            inString = c != u'"';
            if (c.unicode() < 0x20)
                result += escapedControl(c);
            else
                result += c;
            continue;
        }
        if (c == u'"') {
            inString = true;
        } else if (c == u',') {
            qsizetype next = i + 1;
            while (next < text.size() && text.at(next).isSpace())
                ++next;
            const bool beforeCloser = next < text.size() && (text.at(next) == u'}' || text.at(next) == u']');
            qsizetype previous = result.size() - 1;
            while (previous >= 0 && result.at(previous).isSpace())
                --previous;
            const bool afterOpener =
                previous >= 0 && (result.at(previous) == u'{' || result.at(previous) == u'[');
            if (beforeCloser || afterOpener)
                continue;
        }
        result += c;
    }
    return result;
}

// The bytes of a JSON reply are read as they are, without a copy: a reply may be megabytes.
// Bytes that are no UTF-8 are read as their text, each such byte a replacement character.
Json decodeOnce(const QByteArray &bytes)
{
    const bool utf8 = bytes.isValidUtf8();
    const QByteArray replaced = utf8 ? QByteArray() : QString::fromUtf8(bytes).toUtf8();
    const QByteArray &reply = utf8 ? bytes : replaced;
    if (!reply.startsWith('{')) {
        const QString text = QString::fromUtf8(reply);
        if (text.startsWith(QLatin1String("STATUS")))
            return cgminer_reply_decoder::plainTextForm(text);
        return Json{{"raw_response", text}};
    }
    qsizetype end = reply.size();
    while (end > 0 && reply.at(end - 1) == '\0')
        --end;
    Json decoded = bounded_json::parse(QByteArrayView(reply).first(end));
    if (!decoded.is_object())
        throw std::invalid_argument("the reply is no JSON object");
    return decoded;
}

} // namespace

namespace cgminer_reply_decoder {

Json decode(const QByteArray &reply)
{
    try {
        return decodeOnce(reply);
    } catch (const Json::exception &) {
        // Malformed JSON, a number beyond a double included: repair, then try once more.
        return decodeOnce(repair(QString::fromUtf8(reply)).toUtf8());
    }
}

QString repair(const QString &text)
{
    QString repaired = withLexicalFaultsMended(text);
    repaired.replace(QLatin1String("}{"), QLatin1String("},{"));
    if (repaired.count(u'"') % 2 != 0)
        repaired += u'"';
    repaired.remove(lastSimpleMember());
    repaired.remove(trailingPointOrComma());

    QString stripped = repaired;
    stripped.remove(stringLiteral());
    qsizetype openObjects = stripped.count(u'{') - stripped.count(u'}');
    qsizetype openArrays = stripped.count(u'[') - stripped.count(u']');
    QString innermost = stripped;
    innermost.remove(innermostArray());
    innermost.remove(innermostObject());
    bool closeArray = !innermost.contains(u'{');
    while (openObjects > 0 || openArrays > 0) {
        if (closeArray && openArrays > 0) {
            repaired += u']';
            --openArrays;
            closeArray = false;
        } else if (openObjects <= 0) {
            closeArray = !closeArray;
        } else {
            repaired += u'}';
            --openObjects;
            closeArray = true;
        }
    }
    return repaired;
}

Json plainTextForm(const QString &text)
{
    Json entry = Json::object();
    for (const QString &piece : text.split(u',')) {
        const qsizetype separator = piece.indexOf(u'=');
        const QString key = separator < 0 ? piece : piece.first(separator);
        const QString value = separator < 0 ? QString() : piece.mid(separator + 1);
        if (const auto number = parseDecimalInteger(value))
            entry[key.toStdString()] = *number;
        else
            entry[key.toStdString()] = value.toStdString();
    }
    return Json{{"STATUS", Json::array({entry})}};
}

} // namespace cgminer_reply_decoder
