/*
 * Splits a multipart form body into its parts. The boundary comes from the request's Content-Type,
 * the body is walked from delimiter to delimiter, and each piece is divided into headers and data.
 * One piece that breaks the format makes the whole form fail, so callers never get a partial list.
 */
#include "protocols/multipart_form.h"

namespace {

// The value of `parameter` in a header value such as `form-data; name="file"`.
std::optional<QByteArray> headerParameter(const QByteArray &value, const QByteArray &parameter)
{
    for (QByteArray item : value.split(';')) {
        item = item.trimmed();
        const qsizetype equals = item.indexOf('=');
        if (equals <= 0 || item.left(equals).trimmed().toLower() != parameter)
            continue;
        // Only the first equals sign separates name from value, so a boundary that contains one is
        // kept whole. Quotes are removed only as a pair.
        QByteArray text = item.mid(equals + 1).trimmed();
        if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"'))
            text = text.mid(1, text.size() - 2);
        return text;
    }
    return std::nullopt;
}

std::optional<FormPart> parsePart(const QByteArray &part)
{
    const qsizetype headEnd = part.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    FormPart parsed;
    for (const QByteArray &line : part.left(headEnd).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // Lines without a name and colon are skipped, unlike in a request head, where they are an
        // error.
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-disposition") {
            parsed.name = headerParameter(value, "name").value_or(QByteArray());
            parsed.fileName = headerParameter(value, "filename");
        } else if (name == "content-type") {
            parsed.contentType = value;
        }
    }
    // The data starts after the four bytes of the blank line and is copied unchanged, so binary
    // uploads survive.
    parsed.data = part.mid(headEnd + 4);
    return parsed;
}

} // namespace

std::optional<QList<FormPart>> multipartFormParts(const HttpRequest &request)
{
    const QByteArray contentType = request.header("Content-Type").value_or(QByteArray());
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data"))
        return std::nullopt;
    const auto boundary = headerParameter(contentType, "boundary");
    if (!boundary || boundary->isEmpty())
        return std::nullopt;
    const QByteArray delimiter = "--" + *boundary;
    const QByteArray &body = request.body;
    // The first delimiter must open the body; text in front of it is not accepted.
    if (!body.startsWith(delimiter))
        return std::nullopt;
    QList<FormPart> parts;
    qsizetype position = delimiter.size();
    while (true) {
        // With boundary X the delimiter is "--X" and position starts at 3. Two dashes there end
        // the form; a line break means another part follows.
        if (body.mid(position, 2) == "--")
            return parts;
        if (body.mid(position, 2) != "\r\n")
            return std::nullopt;
        position += 2;
        // The line break before a delimiter belongs to the delimiter, so it is searched for
        // together with it and stays out of the part's data.
        const qsizetype next = body.indexOf("\r\n" + delimiter, position);
        if (next < 0)
            return std::nullopt;
        auto part = parsePart(body.mid(position, next - position));
        if (!part)
            return std::nullopt;
        parts.append(std::move(*part));
        // Moves past the line break and the delimiter, to the two bytes that decide whether the
        // form goes on.
        position = next + 2 + delimiter.size();
    }
}
