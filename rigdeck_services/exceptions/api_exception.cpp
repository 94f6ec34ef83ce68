#include "exceptions/api_exception.h"

#include "exceptions/http_client_error.h"
#include "util/json/bounded_json.h"

#include <QRegularExpression>

namespace {
// The "err" entry of a JSON body as text; absent when the body is no object, has no such
// entry, the entry is null or the body does not parse (a body over the limits included).
std::optional<QString> jsonErrorEntry(const QByteArray &body)
{
    std::optional<Json> parsed;
    try {
        parsed = bounded_json::parseIfValid(body);
    } catch (const bounded_json::LimitExceeded &) {
        return std::nullopt;
    }
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    const Json &decoded = *parsed;
    const auto it = decoded.find("err");
    if (it == decoded.end() || it->is_null())
        return std::nullopt;
    return QString::fromStdString(it->is_string() ? it->get<std::string>() : it->dump());
}

// A reason shows at most this many characters of what a device sent.
constexpr qsizetype maxDetailLength = 200;
// Of a web page, the text of its first part only is read.
constexpr qsizetype readPageBytes = 64 * 1024;

bool isMarkup(const HttpResponse &response, QStringView body)
{
    const QByteArray type = response.header("Content-Type").value_or(QByteArray()).toLower();
    return type.contains("html") || type.contains("xml") || body.trimmed().startsWith(u'<');
}

// The characters an entity names; the entity itself when it names none.
QString entityText(const QString &entity)
{
    static const std::pair<const char *, char16_t> named[] = {
        {"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'}, {"apos", u'\''}, {"nbsp", u' '}};
    for (const auto &[name, character] : named)
        if (entity == QLatin1String(name))
            return QString(QChar(character));
    bool read = false;
    const uint code = entity.startsWith(u"#x", Qt::CaseInsensitive) ? entity.mid(2).toUInt(&read, 16)
                      : entity.startsWith(u'#')                     ? entity.mid(1).toUInt(&read, 10)
                                                                    : 0;
    if (read && code > 0 && code <= 0x10FFFF && QChar::isPrint(char32_t(code)))
        return QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
    return QLatin1Char('&') + entity + QLatin1Char(';');
}

// The text a person reads on a page: no head, scripts, styles, comments or tags, the entities
// read; its title when the rest says nothing.
QString pageText(QString page)
{
    static const QRegularExpression hidden(QStringLiteral("<!--.*?-->|<(script|style|head)\\b.*?</\\1\\s*>"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression title(QStringLiteral("<title\\b[^>]*>(.*?)</title\\s*>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>?"));
    static const QRegularExpression entity(QStringLiteral("&(#?[A-Za-z0-9]{1,8});"));
    const auto readable = [](QString text) {
        text.replace(tag, QStringLiteral(" "));
        QString read;
        qsizetype from = 0;
        for (auto it = entity.globalMatch(text); it.hasNext();) {
            const auto match = it.next();
            read += QStringView(text).mid(from, match.capturedStart() - from);
            read += entityText(match.captured(1));
            from = match.capturedEnd();
        }
        read += QStringView(text).mid(from);
        return read.simplified();
    };
    const QString headline = readable(title.match(page).captured(1));
    page.replace(hidden, QStringLiteral(" "));
    const QString body = readable(page);
    return body.isEmpty() ? headline : body;
}

QString bounded(QString text)
{
    if (text.size() > maxDetailLength)
        text = text.left(maxDetailLength - 1) + QChar(u'…');
    return text;
}

// What a reason shows of a reply's body: a page's text without its markup, any text bounded.
QString detailOf(const HttpResponse &response)
{
    QString text = QString::fromUtf8(response.body.left(readPageBytes));
    if (isMarkup(response, text))
        return bounded(pageText(std::move(text)));
    return bounded(response.body.size() > readPageBytes ? text + QChar(u'…') : text);
}
} // namespace

ApiException ApiException::fromError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        return e;
    } catch (const bounded_json::LimitExceeded &e) {
        return ApiException(e.message(), QString::fromUtf8(e.what()), e.messageParams());
    } catch (const HttpClientError &e) {
        if (e.response())
            return fromResponse(*e.response());
        return ApiException(e.message() ? e.message() : e.error(), e.toString());
    } catch (...) {
        return ApiException(QStringLiteral("Unknown error"), exceptionText(std::current_exception()));
    }
}

ApiException ApiException::fromResponse(const HttpResponse &response)
{
    const int status = response.statusCode.value_or(0);
    const QString prefix = status == 401 || status == 403 ? QStringLiteral("Unauthorized - ") : QString();
    const QString body = QString::fromUtf8(response.body);

    // Only the bare media type counts: a reply with parameters ("; charset=…") is read as text.
    if (response.header("Content-Type") == QByteArray("application/json")) {
        if (auto err = jsonErrorEntry(response.body))
            return ApiException(prefix + bounded(*err), body);
    }
    const QString statusText = response.statusCode ? QString::number(status) : QStringLiteral("null");
    const QString shown = detailOf(response);
    const QString detail = shown.isEmpty() ? bounded(response.statusMessage) : shown;
    if (detail.isEmpty())
        return ApiException(prefix + QStringLiteral("[%1]").arg(statusText), body);
    return ApiException(prefix + QStringLiteral("[%1]: %2").arg(statusText, detail), body);
}

bool isTimeoutError(const AppException &error)
{
    return error.message() && error.message()->endsWith(QStringLiteral("timeout reached."));
}
