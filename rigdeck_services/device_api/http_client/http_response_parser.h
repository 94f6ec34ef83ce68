#pragma once

#include "device_api/http_client/http_reply_limits.h"
#include "exceptions/http_response.h"
#include "util/json/bounded_json.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// Reads one HTTP/1.x reply from the bytes of a connection as they arrive: the status line,
// every header line as it came (repeated headers stay apart), and the body framed by its
// Content-Length, by chunks, or by the end of the connection. Interim 1xx replies are
// skipped. Lines may end in CRLF or a bare LF.
//
// Each byte is looked at a bounded number of times however the bytes are split, and nothing
// grows past `HttpReplyLimits`.
class HttpResponseParser {
public:
    explicit HttpResponseParser(HttpReplyLimits limits = {}) : _limits(limits)
    {
        if (limits.jsonBody)
            _jsonWatch.emplace();
    }

    // Takes the next bytes. Throws `HttpClientError` on a reply that cannot be read or that
    // is over a bound, and bounded_json::LimitExceeded on a JSON body over the JSON limits.
    void feed(QByteArrayView bytes);

    // The device closed the connection: a body that runs to the close ends here. Throws
    // `HttpClientError` when the reply is incomplete.
    void close();

    bool isComplete() const { return _state == State::done; }
    // Whether the connection may carry another request: an HTTP/1.1 reply that is complete
    // without the close, asks for no close, and was followed by nothing.
    bool leavesConnectionReusable() const;
    const HttpResponse &response() const { return _response; }

private:
    enum class State {
        statusLine,
        headers,
        body,
        chunkSize,
        chunkData,
        chunkEnd,
        trailers,
        untilClose,
        done
    };

    // Advances as far as the buffered bytes allow; false when it needs more.
    bool step();
    // The next line without its line end, taken off the buffer; none while it is incomplete.
    std::optional<QByteArrayView> takeLine();
    void readLine(QByteArrayView line);
    void readStatusLine(QByteArrayView line);
    void readHeaderLine(QByteArrayView line);
    void readChunkSize(QByteArrayView line);
    void startBody();
    // Moves up to the remaining count of body bytes from the buffer; true once all arrived.
    bool takeBodyBytes();
    void appendBody(QByteArrayView bytes);
    // Fails unless `count` more body bytes stay within the bound.
    void checkBodyRoom(qint64 count) const;
    QByteArrayView unread() const { return QByteArrayView(_buffer).sliced(_read); }

    HttpReplyLimits _limits;
    std::optional<bounded_json::StreamWatch> _jsonWatch;
    // Bytes received and not yet consumed start at `_read`; the consumed front is dropped
    // once it is at least half the buffer, so that dropping costs no more than appending.
    QByteArray _buffer;
    qsizetype _read = 0;
    // Where the search for the next line end goes on: bytes before it hold none.
    qsizetype _searched = 0;
    State _state = State::statusLine;
    HttpResponse _response;
    qint64 _remaining = 0;
    qint64 _bodyBytes = 0; // arrived so far, held or handed to the sink
    int _headerCount = 0;
    qsizetype _headerBytes = 0;
    int _interimReplies = 0;
    bool _receivedAny = false;
    bool _http11 = false;
    bool _endedByClose = false;
};
