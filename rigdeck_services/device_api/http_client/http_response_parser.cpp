/*
 * Parses one HTTP reply as a state machine. feed() appends to _buffer and runs step() until more
 * input is needed; step() takes a line or some body bytes, and the line handlers choose the next
 * state, from the status line through the headers to the body's framing. _read marks the consumed
 * front and _searched the place where the line search resumes, so code that consumes bytes must
 * move both. Errors leave as exceptions. The end of the connection must be reported through
 * close(), as a body without length or chunks completes only there.
 */
#include "device_api/http_client/http_response_parser.h"

#include "exceptions/http_client_error.h"

#include <algorithm>

namespace {

// Callers rely on this not returning: the code after a failed test uses the value that was tested.
[[noreturn]] void invalid(const QString &what)
{
    throw HttpClientError(std::nullopt, QStringLiteral("Invalid reply: %1").arg(what));
}

[[noreturn]] void tooLarge(const QString &what)
{
    throw HttpClientError(std::nullopt, QStringLiteral("Reply too large: %1").arg(what));
}

// Statuses whose replies never carry a body.
bool isBodiless(int status)
{
    return (status >= 100 && status < 200) || status == 204 || status == 304;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexDigit(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    return text;
}

} // namespace

void HttpResponseParser::feed(QByteArrayView bytes)
{
    if (_state == State::done)
        return;
    _receivedAny = _receivedAny || !bytes.isEmpty();
    // With 1000 bytes buffered and 600 consumed, 600 are dropped and 400 move to the front.
    // _searched is an offset into the same buffer and has to shift along.
    if (_read > 0 && _read >= _buffer.size() / 2) {
        _buffer.remove(0, _read);
        _searched -= _read;
        _read = 0;
    }
    _buffer.append(bytes);
    while (_state != State::done && step()) { }
}

void HttpResponseParser::close()
{
    _endedByClose = true;
    // Only in this state is the close a proper end; in the other unfinished states the reply still
    // owes bytes.
    if (_state == State::untilClose)
        _state = State::done;
    if (_state != State::done)
        throw HttpClientError(
            std::nullopt, !_receivedAny ? QStringLiteral("Connection closed without a reply")
                                        : QStringLiteral("Connection closed before the reply was complete"));
}

bool HttpResponseParser::leavesConnectionReusable() const
{
    // Completeness is tested first, as only then is a status certain to be there to dereference.
    // After a 101 the connection no longer speaks plain HTTP.
    if (!isComplete() || _endedByClose || !_http11 || !unread().isEmpty() || *_response.statusCode == 101)
        return false;
    // The value is a comma-separated list, so "keep-alive, Close" also rules out reuse.
    for (const auto &[name, value] : _response.headers)
        if (name.compare("Connection", Qt::CaseInsensitive) == 0)
            for (const QByteArray &option : value.split(','))
                if (option.trimmed().compare("close", Qt::CaseInsensitive) == 0)
                    return false;
    return true;
}

bool HttpResponseParser::step()
{
    switch (_state) {
    case State::statusLine:
    case State::headers:
    case State::chunkSize:
    case State::chunkEnd:
    case State::trailers: {
        const auto line = takeLine();
        if (!line)
            return false;
        readLine(*line);
        return true;
    }
    case State::body:
        if (takeBodyBytes())
            _state = State::done;
        return _state == State::done;
    case State::chunkData:
        if (takeBodyBytes())
            _state = State::chunkEnd;
        return _state == State::chunkEnd;
    // Everything buffered is body here, and false is returned because only close() can end this
    // state.
    case State::untilClose:
        appendBody(unread());
        _read = _buffer.size();
        _searched = _read;
        return false;
    case State::done:
        break;
    }
    return false;
}

std::optional<QByteArrayView> HttpResponseParser::takeLine()
{
    // Resuming at _searched keeps a line that arrives byte by byte from being scanned from its
    // start each time.
    const qsizetype end = _buffer.indexOf('\n', _searched);
    if (end < 0) {
        _searched = _buffer.size();
        // Bounds a line whose end has not arrived, which would otherwise let the buffer grow
        // without limit.
        if (_buffer.size() - _read > HttpReplyLimits::maxLineBytes)
            tooLarge(QStringLiteral("a line over %1 bytes").arg(HttpReplyLimits::maxLineBytes));
        return std::nullopt;
    }
    // The view points into _buffer, so the line must be used up before the next feed() changes the
    // buffer.
    QByteArrayView line = QByteArrayView(_buffer).sliced(_read, end - _read);
    // A long line that arrives complete in one feed() never meets the check above.
    if (line.size() > HttpReplyLimits::maxLineBytes)
        tooLarge(QStringLiteral("a line over %1 bytes").arg(HttpReplyLimits::maxLineBytes));
    _read = end + 1;
    _searched = _read;
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

void HttpResponseParser::readLine(QByteArrayView line)
{
    if (_state == State::chunkSize) {
        readChunkSize(line);
        return;
    }
    if (_state == State::chunkEnd) {
        // The line end after a chunk's data must stand alone; other bytes here mean that the
        // chunk's size and data disagree.
        if (!line.isEmpty())
            invalid(QStringLiteral("chunk not followed by a line end"));
        _state = State::chunkSize;
        return;
    }
    // Status, header and trailer lines, blank ones included, count toward the header bounds.
    _headerBytes += line.size() + 2;
    // The two bytes added per line stand for its line end, so an endless run of blank lines
    // reaches this bound too.
    if (_headerBytes > HttpReplyLimits::maxHeaderBytes)
        tooLarge(QStringLiteral("headers over %1 bytes").arg(HttpReplyLimits::maxHeaderBytes));
    if (_state == State::statusLine) {
        readStatusLine(line);
        return;
    }
    if (!line.isEmpty() && ++_headerCount > HttpReplyLimits::maxHeaderCount)
        tooLarge(QStringLiteral("more than %1 header lines").arg(HttpReplyLimits::maxHeaderCount));
    if (_state == State::headers)
        readHeaderLine(line);
    else if (line.isEmpty())
        _state = State::done; // the blank line after the trailers
}

void HttpResponseParser::readStatusLine(QByteArrayView line)
{
    if (line.isEmpty())
        return; // blank lines before a reply are tolerated
    const auto blank = line.indexOf(' ');
    if (!line.startsWith("HTTP/") || blank < 0)
        invalid(QStringLiteral("status line"));
    const QByteArrayView rest = line.sliced(blank + 1);
    // Exactly three digits, then the end of the line or a blank and the reason.
    if (rest.size() < 3 || !isDigit(rest[0]) || !isDigit(rest[1]) || !isDigit(rest[2]) ||
        (rest.size() > 3 && rest[3] != ' '))
        invalid(QStringLiteral("status code"));
    const int status = (rest[0] - '0') * 100 + (rest[1] - '0') * 10 + (rest[2] - '0');
    // Replacing the response drops the headers of an interim reply, while the header count and
    // byte total run on.
    _response =
        HttpResponse{.statusCode = status, .statusMessage = QString::fromUtf8(trimmed(rest.sliced(3)))};
    // The trailing blank is part of the match, so a version such as "HTTP/1.10" does not count as
    // 1.1.
    _http11 = line.startsWith("HTTP/1.1 ");
    _state = State::headers;
}

void HttpResponseParser::readHeaderLine(QByteArrayView line)
{
    if (line.isEmpty()) {
        // An interim reply (100 Continue, 103 Early Hints) is followed by the real one.
        if (*_response.statusCode < 200 && *_response.statusCode != 101) {
            if (++_interimReplies > HttpReplyLimits::maxInterimReplies)
                tooLarge(
                    QStringLiteral("more than %1 interim replies").arg(HttpReplyLimits::maxInterimReplies));
            _state = State::statusLine;
        } else {
            // A 101 also comes here as a final reply, and startBody() ends it without a body.
            startBody();
        }
        return;
    }
    if ((line.startsWith(' ') || line.startsWith('\t')) && !_response.headers.isEmpty()) {
        // "X: a" followed by "  b" becomes the value "a b". Before the first header there is
        // nothing to continue, so such a line is read as a header itself.
        auto &value = _response.headers.last().second; // a folded continuation line
        value += ' ';
        value += trimmed(line);
        return;
    }
    const auto colon = line.indexOf(':');
    // Rejects a line without a colon (-1) as well as one with an empty name (0).
    if (colon <= 0)
        invalid(QStringLiteral("header line"));
    _response.headers.append(
        {line.first(colon).toByteArray(), trimmed(line.sliced(colon + 1)).toByteArray()});
}

void HttpResponseParser::readChunkSize(QByteArrayView line)
{
    // Hex digits, then optional blanks and extensions after ";", which are ignored.
    const auto semicolon = line.indexOf(';');
    const QByteArrayView digits = trimmed(semicolon < 0 ? line : line.first(semicolon));
    if (digits.isEmpty())
        invalid(QStringLiteral("chunk size"));
    qint64 size = 0;
    // "1A" gives 1, then 1 * 16 + 10 = 26. Each step is tested against the room that earlier
    // chunks have left.
    for (const char c : digits) {
        const int digit = hexDigit(c);
        if (digit < 0)
            invalid(QStringLiteral("chunk size"));
        size = size * 16 + digit;
        checkBodyRoom(size); // also keeps the sum from overflowing
    }
    _remaining = size;
    // A chunk of size zero is the last one; trailer lines up to a blank line follow it.
    _state = _remaining == 0 ? State::trailers : State::chunkData;
}

void HttpResponseParser::startBody()
{
    if (isBodiless(*_response.statusCode)) {
        _state = State::done;
        return;
    }
    // Looked at before Content-Length, so chunked framing wins when a reply has both.
    const auto encodings = _response.header("Transfer-Encoding");
    if (encodings && encodings->toLower().trimmed().endsWith("chunked")) {
        _state = State::chunkSize;
        return;
    }
    if (const auto length = _response.header("Content-Length")) {
        const QByteArrayView digits = trimmed(*length);
        // Digits only: a sign, as in "+5", is refused here although toLongLong() would accept it.
        if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isDigit))
            invalid(QStringLiteral("Content-Length"));
        if (digits.size() > 18) // more than any bound, and more than a qint64 may hold
            tooLarge(QStringLiteral("body over %1 bytes").arg(_limits.maxBodyBytes));
        _remaining = digits.toLongLong();
        // A declared length over the bound fails at once, before any of the body is taken.
        checkBodyRoom(_remaining);
        _state = _remaining == 0 ? State::done : State::body;
        return;
    }
    _state = State::untilClose;
}

bool HttpResponseParser::takeBodyBytes()
{
    // With 500 bytes remaining and 200 buffered, 200 are taken and 300 stay due. With nothing
    // buffered the count is 0, and a sink is still called with an empty piece.
    const qint64 count = std::min<qint64>(_remaining, _buffer.size() - _read);
    appendBody(unread().first(count));
    _read += count;
    // Body bytes may contain line ends, so the line search must start after them.
    _searched = _read;
    _remaining -= count;
    return _remaining == 0;
}

void HttpResponseParser::appendBody(QByteArrayView bytes)
{
    // Tested before the bytes are counted, watched or stored, so a piece over the bound never
    // reaches the sink. For a body that runs to the close this is the only size check.
    checkBodyRoom(bytes.size());
    _bodyBytes += bytes.size();
    if (_jsonWatch)
        _jsonWatch->feed(bytes);
    if (_limits.bodySink)
        _limits.bodySink(_response, bytes);
    else
        _response.body.append(bytes);
}

void HttpResponseParser::checkBodyRoom(qint64 count) const
{
    // With a bound of 1000 and 900 bytes arrived, 100 more pass and 101 fail.
    if (count > _limits.maxBodyBytes - _bodyBytes)
        tooLarge(QStringLiteral("body over %1 bytes").arg(_limits.maxBodyBytes));
}
