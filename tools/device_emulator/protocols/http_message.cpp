/*
 * Reads HTTP requests from a growing byte buffer and writes responses back to bytes. A request is
 * taken in steps: find the blank line, parse the head, check the declared length, then wait for
 * the whole body. Only a complete request is removed from the buffer, so the caller can append
 * bytes and try again. Responses are built from a status, headers and body, and get their framing
 * headers when written.
 */
#include "protocols/http_message.h"

#include <array>
#include <utility>

namespace {

// Bounds what one client can make the emulator hold in memory.
constexpr qsizetype maxHeaderBytes = 64 * 1024;
constexpr qint64 maxBodyBytes = 512LL * 1024 * 1024;

constexpr std::array<std::pair<int, const char *>, 11> reasonPhrases{{
    {200, "OK"},
    {204, "No Content"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {307, "Temporary Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {500, "Internal Server Error"},
}};

QByteArray reasonPhrase(int status)
{
    for (const auto &[code, text] : reasonPhrases) {
        if (code == status)
            return text;
    }
    return "Status";
}

bool parseHead(const QByteArray &head, HttpRequest &request)
{
    // Splitting at the line feed leaves a carriage return on each line, which the trimming
    // removes.
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    // Exactly three words are required; a doubled space yields an empty fourth item and the
    // request is refused.
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.") || requestLine[0].isEmpty())
        return false;
    request.method = requestLine[0];
    request.version = requestLine[2];
    const QByteArray &target = requestLine[1];
    const qsizetype question = target.indexOf('?');
    // The target "/cgi?a=1?b" splits at the first question mark into path "/cgi" and query
    // "a=1?b".
    request.path = question < 0 ? target : target.left(question);
    request.query = question < 0 ? QByteArray() : target.mid(question + 1);
    request.headers.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        // Refuses a line without a colon as well as one whose name is empty.
        if (colon <= 0)
            return false;
        request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return true;
}

} // namespace

std::optional<QByteArray> HttpRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

bool HttpRequest::keepAlive() const
{
    // Persistence is the default except in HTTP/1.0, where the client has to ask for it.
    const QByteArray connection = header("Connection").value_or(QByteArray()).toLower();
    if (version == "HTTP/1.0")
        return connection == "keep-alive";
    return connection != "close";
}

HttpRequest::Parse HttpRequest::take(QByteArray &buffer, HttpRequest &request)
{
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    // Without this limit a client that never sends the blank line would make the buffer grow
    // forever.
    if (headEnd < 0)
        return buffer.size() > maxHeaderBytes ? Parse::malformed : Parse::incomplete;
    // While a body is arriving the head is parsed again on each call, so the request may be filled
    // in even when the result is incomplete.
    if (headEnd > maxHeaderBytes || !parseHead(buffer.left(headEnd), request))
        return Parse::malformed;
    // Bodies come with a length only: the device clients never send chunked requests.
    if (request.header("Transfer-Encoding"))
        return Parse::malformed;
    bool ok = true;
    // A missing length means no body. Text that is no number, or one too large for 64 bits, clears
    // the flag and is refused.
    const qint64 length = request.header("Content-Length").value_or("0").toLongLong(&ok);
    if (!ok || length < 0 || length > maxBodyBytes)
        return Parse::malformed;
    const qsizetype bodyStart = headEnd + 4;
    if (buffer.size() - bodyStart < length)
        return Parse::incomplete;
    request.body = buffer.mid(bodyStart, length);
    // Bytes behind the body belong to the client's next request and stay at the front of the
    // buffer.
    buffer.remove(0, bodyStart + length);
    return Parse::complete;
}

HttpResponse HttpResponse::html(int status, const QByteArray &body)
{
    return HttpResponse{status, {{"Content-Type", "text/html; charset=utf-8"}}, body};
}

HttpResponse HttpResponse::notFound()
{
    return html(404, "<html><body><h1>404 Not Found</h1></body></html>");
}

HttpResponse HttpResponse::redirect(int status, const QByteArray &location)
{
    return html(status, "<html><body>Moved</body></html>").withHeader("Location", location);
}

HttpResponse &HttpResponse::withHeader(const QByteArray &name, const QByteArray &value)
{
    headers.append({name, value});
    return *this;
}

QByteArray HttpResponse::toBytes(bool close) const
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    for (const auto &[name, value] : headers)
        bytes += name + ": " + value + "\r\n";
    // The length is taken from the body itself, so the client can find the end of the response on
    // a connection that stays open.
    bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    bytes += close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    bytes += "\r\n" + body;
    return bytes;
}
