#include "device_api/http_client/http_response_parser.h"

#include "exceptions/http_client_error.h"

namespace {

[[noreturn]] void invalid(const QString &what)
{
    throw HttpClientError(std::nullopt, QStringLiteral("Invalid reply: %1").arg(what));
}

// Statuses whose replies never carry a body.
bool isBodiless(int status)
{
    return (status >= 100 && status < 200) || status == 204 || status == 304;
}

} // namespace

void HttpResponseParser::feed(QByteArrayView bytes)
{
    _buffer.append(bytes);
    while (_state != State::done && step()) { }
}

void HttpResponseParser::close()
{
    if (_state == State::untilClose)
        _state = State::done;
    if (_state != State::done)
        throw HttpClientError(std::nullopt,
                              _state == State::statusLine && _buffer.isEmpty()
                                  ? QStringLiteral("Connection closed without a reply")
                                  : QStringLiteral("Connection closed before the reply was complete"));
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
        if (_state == State::statusLine)
            readStatusLine(*line);
        else if (_state == State::headers)
            readHeaderLine(*line);
        else if (_state == State::chunkSize) {
            bool ok = false;
            _remaining = line->split(';').first().trimmed().toLongLong(&ok, 16);
            if (!ok || _remaining < 0)
                invalid(QStringLiteral("chunk size"));
            _state = _remaining == 0 ? State::trailers : State::chunkData;
        } else if (_state == State::chunkEnd)
            _state = State::chunkSize;
        else if (line->isEmpty())
            _state = State::done;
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
    case State::untilClose:
        _response.body += std::exchange(_buffer, {});
        return false;
    case State::done:
        break;
    }
    return false;
}

std::optional<QByteArray> HttpResponseParser::takeLine()
{
    const auto end = _buffer.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    QByteArray line = _buffer.left(end);
    _buffer.remove(0, end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

void HttpResponseParser::readStatusLine(const QByteArray &line)
{
    if (line.isEmpty())
        return; // blank lines before a reply are tolerated
    const auto firstBlank = line.indexOf(' ');
    bool ok = false;
    const int status = line.mid(firstBlank + 1, 3).toInt(&ok);
    if (!line.startsWith("HTTP/") || firstBlank < 0 || !ok)
        invalid(QStringLiteral("status line"));
    _response = HttpResponse{.statusCode = status,
                             .statusMessage = QString::fromUtf8(line.mid(firstBlank + 5).trimmed())};
    _state = State::headers;
}

void HttpResponseParser::readHeaderLine(const QByteArray &line)
{
    if (line.isEmpty()) {
        // An interim reply (100 Continue, 103 Early Hints) is followed by the real one.
        if (*_response.statusCode < 200 && *_response.statusCode != 101)
            _state = State::statusLine;
        else
            startBody();
        return;
    }
    if ((line.startsWith(' ') || line.startsWith('\t')) && !_response.headers.isEmpty()) {
        _response.headers.last().second += ' ' + line.trimmed(); // a folded continuation line
        return;
    }
    const auto colon = line.indexOf(':');
    if (colon <= 0)
        invalid(QStringLiteral("header line"));
    _response.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
}

void HttpResponseParser::startBody()
{
    if (isBodiless(*_response.statusCode)) {
        _state = State::done;
        return;
    }
    const auto encodings = _response.header("Transfer-Encoding");
    if (encodings && encodings->toLower().trimmed().endsWith("chunked")) {
        _state = State::chunkSize;
        return;
    }
    if (const auto length = _response.header("Content-Length")) {
        bool ok = false;
        _remaining = length->trimmed().toLongLong(&ok);
        if (!ok || _remaining < 0)
            invalid(QStringLiteral("Content-Length"));
        _state = _remaining == 0 ? State::done : State::body;
        return;
    }
    _state = State::untilClose;
}

bool HttpResponseParser::takeBodyBytes()
{
    const qint64 count = std::min<qint64>(_remaining, _buffer.size());
    _response.body += _buffer.left(count);
    _buffer.remove(0, count);
    _remaining -= count;
    return _remaining == 0;
}
